#include "players_fixture.h"

#include <QProcess>

#include "players/management.h"

namespace gridgoal::test {

void PlayersWindowTest::PrepareStore(const std::string& file) {
  const TRegistry registry(file);
  for (const auto& [name, password] : Players())
    ASSERT_EQ(CreatePlayer(registry, name, password), TCreateOutcome::Created);
}

void PlayersWindowTest::PrepareUi() {
  // The login comes at the window's first activation, inside SetUp.
  const auto [name, password] = LoginAtStart();
  if (!name.isEmpty()) AnswerLogin(name, password);
}

void PlayersWindowTest::AnswerLogin(const QString& name, const QString& password) {
  ui_->OnDialog = [name, password](QDialog& dialog) {
    auto* login = qobject_cast<ui::TLoginForm*>(&dialog);
    if (!login) return static_cast<int>(QDialog::Rejected);
    Select(login->ComboBox1, name);
    Type(login->Edit1, password);
    Click(login->Button1);
    return login->result();
  };
}

void PlayersWindowTest::Type(QLineEdit* edit, const QString& text) {
  edit->clear();
  // A key per character; those beyond ASCII as a key that types its text,
  // as a keyboard layout or an input method gives them.
  for (const QChar c : text) {
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

bool PlayersWindowTest::Select(QComboBox* box, const QString& text) {
  const int i = box->findText(text, Qt::MatchExactly);
  box->setCurrentIndex(i);
  return i >= 0;
}

std::string PlayersWindowTest::Run(const std::vector<std::string>& args, int* status) const {
  QProcess process;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  process.start(QStringLiteral(GRIDGOAL_REG), list);
  process.waitForFinished(30000);
  if (status) *status = process.exitCode();
  return process.readAllStandardOutput().toStdString();
}

}  // namespace gridgoal::test
