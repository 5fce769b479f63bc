// What the create-player and change-password dialogs share: a password
// typed twice, side by side, over OK and Cancel. Typing stops where the
// password would no longer fit a player file.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gridgoal::ui {

struct TPasswordFields {
  QLabel* Label2;        // `caption`, at (16, 72)
  QLineEdit* Edit2;      // the password, at (16, 88)
  QLabel* Label3;        // "Confirm Password", at (160, 72)
  QLineEdit* Edit3;      // the same again, at (160, 88)
  QPushButton* Button1;  // OK, the default button, at (128, 136)
  QPushButton* Button2;  // Cancel, at (208, 136): closes the dialog
};

// The fields, in tab order after `before` (or first when null).
TPasswordFields AddPasswordFields(QDialog* dialog, const QString& caption, QWidget* before);

// Whether the two passwords are the same; when not, the error box says so.
bool PasswordsMatch(const TPasswordFields& fields);

}  // namespace gridgoal::ui
