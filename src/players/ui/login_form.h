// The login ("Identification"): who plays. It can be left only by a
// successful login or by ending the program.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "app/ui/window_kit.h"
#include "players/registry.h"

namespace gridgoal::ui {

class TLoginForm : public QDialog {
  Q_OBJECT
 public:
  explicit TLoginForm(const TRegistry& registry, QWidget* parent = nullptr);

  // The name of the player who logged in (empty until then).
  const std::string& PlayerName() const { return playerName_; }

  QLabel* Image1;
  QLabel* Label3;  // "Gridgoal 2.11"
  QLabel* Label4;  // "Laurel Edition"
  QLabel* Label1;
  TDropDownList* ComboBox1;
  QLabel* Label2;
  QLineEdit* Edit1;
  QPushButton* Button2;  // New Player
  QPushButton* Button1;  // OK
  QPushButton* Button3;  // Exit

  void FillPlayerList();
  void Button1Click();
  void Button2Click();
  void Button3Click();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Esc is the Exit button.
  void reject() override;

 private:
  const TRegistry& registry_;
  bool mayClose_ = false;
  std::string playerName_;
};

}  // namespace gridgoal::ui
