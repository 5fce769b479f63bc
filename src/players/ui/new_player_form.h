// "Create New Player": a name and a password typed twice.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "players/registry.h"
#include "players/ui/password_fields.h"

namespace gridgoal::ui {

class TNewPlayerForm : public QDialog {
  Q_OBJECT
 public:
  explicit TNewPlayerForm(const TRegistry& registry, QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;  // name
  QLabel* Label2;
  QLineEdit* Edit2;  // password
  QLabel* Label3;
  QLineEdit* Edit3;  // confirmation
  QPushButton* Button1;  // OK
  QPushButton* Button2;  // Cancel

  void Button1Click();

 private:
  const TRegistry& registry_;
  TPasswordFields fields_;
};

}  // namespace gridgoal::ui
