// The end-of-match window: the result in its colour, the playing time and
// the lines drawn. When it shows, the match is recorded in the current
// player's profile.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

#include "app/ui/window_kit.h"
#include "game/board.h"
#include "game/match.h"
#include "players/registry.h"

namespace gridgoal::ui {

// Where and for whom the match is recorded.
struct TVictoryContext {
  const TRegistry* Registry = nullptr;  // null: nothing is recorded
  std::string PlayerName;               // the main window's current player
  TOpponentKind Level = TOpponentKind::Blind;
};

class TVictoryForm : public QDialog {
  Q_OBJECT
 public:
  TVictoryForm(const TMatchResult& result, TBoard& board, TVictoryContext context,
               QWidget* parent = nullptr);

  TFitLabel* Label2;  // the result's shadow
  TFitLabel* Label1;  // the result in its colour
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

  TMatchResult result_;
  TBoard& board_;
  TVictoryContext context_;
  bool shown_ = false;
};

}  // namespace gridgoal::ui
