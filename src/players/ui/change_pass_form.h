// "Change Password": the current player's new password, typed twice.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "players/registry.h"
#include "players/ui/password_fields.h"

namespace gridgoal::ui {

class TChangePassForm : public QDialog {
  Q_OBJECT
 public:
  // `current` is the main window's current-player name.
  TChangePassForm(const TRegistry& registry, const QString& current, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label1;  // "Gridgoal 2.11"
  QLabel* Label4;  // "Laurel Edition"
  QLabel* Label2;
  QLineEdit* Edit2;  // new password
  QLabel* Label3;
  QLineEdit* Edit3;  // confirmation
  QPushButton* Button1;  // OK
  QPushButton* Button2;  // Cancel

  void Button1Click();

 private:
  const TRegistry& registry_;
  QString current_;
  TPasswordFields fields_;
};

}  // namespace gridgoal::ui
