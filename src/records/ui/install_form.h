// "Gridgoal Player Install": the program's only window when it is started
// with arguments. With "/install FILE" it loads the player file, and
// Install adds the profile to this computer's players. A dialog in its
// keys (Enter presses the focused button or Install, Esc is Cancel), a
// window of its own on the desktop.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <optional>

#include "players/registry.h"
#include "records/player_file.h"

namespace gridgoal::ui {

class TInstallForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInstallForm(const QStringList& arguments, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label3;  // "Gridgoal 2.11"
  QLabel* Label4;  // "Laurel Edition"
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button1;  // Install
  QPushButton* Button2;  // Cancel

  void Button1Click();

 private:
  void FormCreate(const QStringList& arguments);

  std::optional<TRegistry> registry_;
  TPlayerFileRecord buffer_;  // the file as it was read
};

// The general error report's text for a file shorter than a player file.
inline constexpr char kReadBeyondEndMessage[] = "Read beyond end of file";

}  // namespace gridgoal::ui
