// The about box: the program, its version and edition.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace gridgoal::ui {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* Image1;  // the banner
  QLabel* Label1;  // first line, bold
  QLabel* Label3;  // its continuation
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label8;
  QPushButton* Button1;
};

}  // namespace gridgoal::ui
