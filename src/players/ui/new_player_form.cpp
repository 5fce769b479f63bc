/*
 * Dialog that creates a player from a name and a password typed twice. The password fields follow
 * the name edit in tab order. On OK, the name must not be blank, the passwords must match and all
 * texts must be accepted; CreatePlayer then runs inside StoreAction. A taken name keeps the dialog
 * open with a message, and success accepts it.
 */
#include "players/ui/new_player_form.h"

#include <tuple>

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
#include "players/ui/player_texts.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

TNewPlayerForm::TNewPlayerForm(const TRegistry& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(QStringLiteral("NewPlayerForm"));
  SetUpWindow(*this, QStringLiteral("Create New Player"), QSize(297, 169), TFrame::Dialog);
  Label1 = MakeLabel(this, "Label1", QRect(16, 16, 0, 0), QStringLiteral("Player Name"));
  Edit1 = MakeEdit(this, "Edit1", QPoint(16, 32), 121, 12);
  // Passing Edit1 puts the password fields after the name in tab order.
  fields_ = AddPasswordFields(this, QStringLiteral("Password"), Edit1);
  std::tie(Label2, Edit2, Label3, Edit3, Button1, Button2) = std::tie(
      fields_.Label2, fields_.Edit2, fields_.Label3, fields_.Edit3, fields_.Button1, fields_.Button2);
  connect(Button1, &QPushButton::clicked, this, &TNewPlayerForm::Button1Click);
  Edit1->setFocus();
}

void TNewPlayerForm::Button1Click() {
  const std::string name = Edit1->text().toStdString();
  if (IsBlankName(name)) return;  // as no name at all
  if (!PasswordsMatch(fields_)) return;
  if (!PlayerTextsAccepted({Edit1->text(), Edit2->text()})) return;
  TCreateOutcome outcome;
  // A failed store action leaves the dialog open with its entries.
  if (!StoreAction([&] { outcome = CreatePlayer(registry_, name, Edit2->text().toStdString()); }))
    return;
  // The dialog stays open so another name can be typed.
  if (outcome == TCreateOutcome::NameTaken) {
    ShowMessage(QString::fromLatin1(kPlayerExistsMessage), TBeep::Hand);
    return;
  }
  accept();
}

}  // namespace gridgoal::ui
