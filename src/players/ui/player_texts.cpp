/*
 * Checks that names and passwords are printable code page 1252 text, and installs a validator that
 * keeps a password's stored form within a player file.
 */
#include "players/ui/player_texts.h"

#include <QValidator>

#include "app/ui/services.h"
#include "players/cp1252.h"
#include "players/management.h"

namespace gridgoal::ui {

namespace {

class TStoredPasswordFits : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    // Invalid, not Intermediate, makes the edit refuse the change that would no longer fit.
    return PasswordFitsPlayerFile(input.toStdString()) ? Acceptable : Invalid;
  }
};

}  // namespace

bool PlayerTextsAccepted(std::initializer_list<QString> texts) {
  for (const QString& text : texts) {
    // At the first text that fails, the message is shown once and the rest are not checked.
    if (IsPrintableCp1252(text.toStdString())) continue;
    ShowMessage(QString::fromLatin1(kPlayerTextMessage), TBeep::Hand);
    return false;
  }
  return true;
}

// The validator is parented to the edit, so Qt deletes it with the edit.
void FitPasswordToPlayerFile(QLineEdit* edit) { edit->setValidator(new TStoredPasswordFits(edit)); }

}  // namespace gridgoal::ui
