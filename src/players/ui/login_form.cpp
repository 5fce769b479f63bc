/*
 * The login dialog. It lists the stored players alphabetically, runs Login on OK and acts on the
 * outcome, opens the create-player dialog and refills the list, or ends the program on Exit.
 * mayClose_ gates both closeEvent and reject: it is set true before each done() call, and while it
 * is false, closing is ignored and Esc becomes Exit.
 */
#include "players/ui/login_form.h"

#include <QCloseEvent>
#include <algorithm>

#include "app/ui/help.h"
#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/login.h"
#include "players/ui/new_player_form.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

namespace {

// The list's alphabetical order: letters compared without their case, the
// case deciding only between otherwise equal names.
bool Alphabetical(const QString& a, const QString& b) {
  // "alice" sorts before "Bob" because case is ignored first; "Bob" and "bob" are equal then, and
  // the case-sensitive compare puts "Bob" first.
  const int folded = QString::compare(a, b, Qt::CaseInsensitive);
  return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

}  // namespace

TLoginForm::TLoginForm(const TRegistry& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(QStringLiteral("LoginForm"));
  SetUpWindow(*this, QStringLiteral("Identification"), QSize(297, 193), TFrame::DialogNoClose);

  const TTitleBlock title = AddTitleBlock(this, "Image1", "Label3", "Label4");
  Image1 = title.Picture;
  Label3 = title.Title;
  Label4 = title.Edition;
  Label1 = MakeLabel(this, "Label1", QRect(16, 72, 0, 0), QStringLiteral("Select Player Name"));
  ComboBox1 = new TDropDownList(this, "ComboBox1", QPoint(16, 88), 121, 5);
  Label2 = MakeLabel(this, "Label2", QRect(160, 72, 0, 0), QStringLiteral("Password"));
  Edit1 = MakeEdit(this, "Edit1", QPoint(160, 88), 121, 20, /*password=*/true);
  Button2 = MakeButton(this, "Button2", QRect(16, 112, 73, 23), QStringLiteral("New Player"));
  Button1 = MakeButton(this, "Button1", QRect(128, 160, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  Button3 = MakeButton(this, "Button3", QRect(208, 160, 75, 23), QStringLiteral("Exit"));
  setTabOrder(ComboBox1, Edit1);
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button3);
  setTabOrder(Button3, Button2);

  connect(Button1, &QPushButton::clicked, this, &TLoginForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TLoginForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TLoginForm::Button3Click);

  FillPlayerList();
  ComboBox1->setFocus();
}

void TLoginForm::FillPlayerList() {
  ComboBox1->clear();
  QStringList names;
  for (const std::string& name : PlayerNames(registry_)) names << QString::fromStdString(name);
  // A stable sort keeps names that compare equal in the order the store gave them.
  std::stable_sort(names.begin(), names.end(), Alphabetical);
  ComboBox1->addItems(names);
  // With no players nothing is selected, so OK then logs in with an empty name.
  ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TLoginForm::Button1Click() {
  const std::string name = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText().toStdString()
                                                          : std::string();
  TLoginOutcome outcome;
  // If the store action fails, the dialog stays open.
  if (!StoreAction([&] { outcome = Login(registry_, name, Edit1->text().toStdString()); })) return;
  // Only Accepted lets the dialog go here; the Damaged branch sets the flag itself before ending
  // the program.
  mayClose_ = outcome == TLoginOutcome::Accepted;
  switch (outcome) {
    case TLoginOutcome::Damaged:
      ShowMessage(QString::fromLatin1(kLoginDamagedMessage), TBeep::Hand);
      mayClose_ = true;
      // The damaged store ends the program with code 1, and the dialog is closed as rejected.
      Services().EndProgram(1);
      done(QDialog::Rejected);
      return;
    case TLoginOutcome::Accepted:
      playerName_ = name;
      done(QDialog::Accepted);
      return;
    case TLoginOutcome::Refused:
      ShowMessage(QStringLiteral("That password is incorrect."), TBeep::Exclamation);
      // Help is offered only when no player was selected.
      if (name.empty() && ShowMessage(QStringLiteral("Do you need help?"), TBeep::Question,
                                      TBoxButtons::YesNo) == TAnswer::Yes)
        ShowHelp();
      return;  // the dialog stays, the password with it
  }
}

void TLoginForm::Button2Click() {
  TNewPlayerForm newPlayer(registry_, this);
  Services().ExecModal(newPlayer);
  // The list is refilled whether the new player was created or the dialog was cancelled.
  FillPlayerList();
}

void TLoginForm::Button3Click() {
  // Exit ends the whole program, wherever the login was opened from.
  close();  // refused: nobody logged in
  // Set before done() so that closeEvent and reject stop intercepting.
  mayClose_ = true;
  Services().EndProgram(0);
  done(QDialog::Rejected);
}

void TLoginForm::closeEvent(QCloseEvent* event) {
  // Every close request is refused until mayClose_ allows it.
  if (mayClose_)
    event->accept();
  else
    event->ignore();
}

void TLoginForm::reject() {
  // While the dialog may not close, Esc runs Exit, which ends the program. Button3Click finishes
  // through done(), not reject, so this does not recurse.
  if (mayClose_)
    QDialog::reject();
  else
    Button3Click();
}

}  // namespace gridgoal::ui
