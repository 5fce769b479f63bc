// The main window on a store prepared with players, and the login and
// player dialogs driven through their controls.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>
#include <utility>
#include <vector>

#include "players/ui/login_form.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {

class PlayersWindowTest : public MainFormTest {
 protected:
  // Players made before the window starts, name and password.
  virtual std::vector<std::pair<std::string, std::string>> Players() const { return {}; }
  void PrepareStore(const std::string& file) override;

  // Answers the next login with this name and password (the login at the
  // window's first activation is answered by LoginAtStart).
  void AnswerLogin(const QString& name, const QString& password);
  // The name and password the login at start-up gets; none: refused.
  virtual std::pair<QString, QString> LoginAtStart() const { return {}; }
  void PrepareUi() override;

  static void Type(QLineEdit* edit, const QString& text);
  static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  static bool Select(QComboBox* box, const QString& text);

  std::string Run(const std::vector<std::string>& args, int* status = nullptr) const;
  const TRegistry& Reg() const { return form_->Registry(); }
};

}  // namespace gridgoal::test
