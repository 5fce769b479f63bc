// One player's statistics: per level, in total, and the playing time.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/ui/window_kit.h"
#include "players/registry.h"

namespace gridgoal::ui {

// The name of the player whose information window opens next; set by its
// openers (the Player menu's High Score, a name in the high scores).
extern QString SelectedPlayerName;

class TPlayerInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPlayerInfoForm(const TRegistry& registry, QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* Label2;   // "Gridgoal 2.11"
  QLabel* Label3;   // "Laurel Edition"
  TFitLabel* Label30;  // the player's name
  QWidget* Panel1;
  // Per level (Beginner, Medium, Advanced): played, won, best time, best match.
  QLabel *Label8, *Label9, *Label10, *Label12, *Label13, *Label14;
  QLabel *Label19, *Label20, *Label21, *Label23, *Label24, *Label25;
  QLabel *Label17, *Label18, *Label29;  // the totals and the playing time
  QLabel* Label1;                       // the note
  QPushButton* Button1;

  // Set when a damaged record ended the program: nothing is shown.
  bool Corrupt() const { return corrupt_; }

 private:
  void FormCreate(const TRegistry& registry);
  bool corrupt_ = false;
};

}  // namespace gridgoal::ui
