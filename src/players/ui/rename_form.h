// "Rename Player": a new name for the current player.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "app/ui/window_kit.h"
#include "players/registry.h"

namespace gridgoal::ui {

class TRenameForm : public QDialog {
  Q_OBJECT
 public:
  // `current` is the main window's current-player name.
  TRenameForm(const TRegistry& registry, const QString& current, QWidget* parent = nullptr);

  // The name the player now carries, once renamed (empty until then).
  const std::string& NewName() const { return newName_; }

  QLabel* Label2;
  TFitLabel* Label3;  // the current name
  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* Button1;  // OK
  QPushButton* Button2;  // Cancel

  void Button1Click();

 private:
  const TRegistry& registry_;
  std::string newName_;
};

}  // namespace gridgoal::ui
