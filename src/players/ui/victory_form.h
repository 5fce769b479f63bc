// The end-of-match window: the result in its colour, the playing time and
// the lines drawn. (Recording the result in the player's profile joins it
// with the player store's dialogs.)
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "game/board.h"

namespace gridgoal::ui {

class TVictoryForm : public QDialog {
  Q_OBJECT
 public:
  TVictoryForm(const QString& text, const QColor& color, const TBoard& board,
               QWidget* parent = nullptr);

  QLabel* Label1;  // result text in the result colour
  QLabel* Label2;  // its shadow
  QLabel* Image1;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;  // playing time
  QLabel* Label6;  // lines
  QPushButton* Button1;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  const TBoard& board_;
};

}  // namespace gridgoal::ui
