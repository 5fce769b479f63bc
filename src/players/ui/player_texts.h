// What the dialogs that name a player or set a password accept, so that
// every player can always be saved to a player file: names and passwords
// of Western European characters (code page 1252), and passwords whose
// stored form fits the file.
#pragma once

#include <QLineEdit>
#include <QString>
#include <initializer_list>

namespace gridgoal::ui {

// Whether every text can be a player's name or password; when one cannot,
// the error box says which characters are accepted.
bool PlayerTextsAccepted(std::initializer_list<QString> texts);

// A new password's edit: typing stops where the password's stored form
// would no longer fit a player file, as it stops at the edit's length.
void FitPasswordToPlayerFile(QLineEdit* edit);

}  // namespace gridgoal::ui
