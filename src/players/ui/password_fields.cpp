/*
 * Builds the password pair, its labels and the OK and Cancel buttons on a given dialog, and checks
 * that the two entries agree. Each dialog that uses them still connects OK itself; Cancel is
 * connected here.
 */
#include "players/ui/password_fields.h"

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
#include "players/ui/player_texts.h"

namespace gridgoal::ui {

TPasswordFields AddPasswordFields(QDialog* dialog, const QString& caption, QWidget* before) {
  TPasswordFields f;
  f.Label2 = MakeLabel(dialog, "Label2", QRect(16, 72, 0, 0), caption);
  f.Edit2 = MakeEdit(dialog, "Edit2", QPoint(16, 88), 121, 20, /*password=*/true);
  f.Label3 = MakeLabel(dialog, "Label3", QRect(160, 72, 0, 0), QStringLiteral("Confirm Password"));
  f.Edit3 = MakeEdit(dialog, "Edit3", QPoint(160, 88), 121, 20, /*password=*/true);
  f.Button1 = MakeButton(dialog, "Button1", QRect(128, 136, 75, 23), QStringLiteral("OK"));
  f.Button1->setDefault(true);
  f.Button2 = MakeButton(dialog, "Button2", QRect(208, 136, 75, 23), QStringLiteral("Cancel"));
  // Both edits get the fit validator, so the confirmation cannot run longer than a password that
  // could be stored.
  FitPasswordToPlayerFile(f.Edit2);
  FitPasswordToPlayerFile(f.Edit3);
  // With no `before`, the tab chain starts at Edit2.
  if (before) QWidget::setTabOrder(before, f.Edit2);
  QWidget::setTabOrder(f.Edit2, f.Edit3);
  QWidget::setTabOrder(f.Edit3, f.Button1);
  QWidget::setTabOrder(f.Button1, f.Button2);
  QObject::connect(f.Button2, &QPushButton::clicked, dialog, &QDialog::reject);
  return f;
}

bool PasswordsMatch(const TPasswordFields& fields) {
  // The texts are compared exactly, case included; two empty entries count as a match.
  if (fields.Edit2->text() == fields.Edit3->text()) return true;
  ShowMessage(QString::fromLatin1(kPasswordsDifferMessage), TBeep::Hand);
  return false;
}

}  // namespace gridgoal::ui
