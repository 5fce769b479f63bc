#include "players/ui/new_player_form.h"

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

TNewPlayerForm::TNewPlayerForm(const TRegistry& registry, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(QStringLiteral("NewPlayerForm"));
  SetUpWindow(*this, QStringLiteral("Create New Player"), QSize(297, 169), TFrame::Dialog);
  Label1 = MakeLabel(this, "Label1", QRect(16, 16, 0, 0), QStringLiteral("Player Name"));
  Edit1 = MakeEdit(this, "Edit1", QPoint(16, 32), 121, 12);
  Label2 = MakeLabel(this, "Label2", QRect(16, 72, 0, 0), QStringLiteral("Password"));
  Edit2 = MakeEdit(this, "Edit2", QPoint(16, 88), 121, 20, /*password=*/true);
  Label3 = MakeLabel(this, "Label3", QRect(160, 72, 0, 0), QStringLiteral("Confirm Password"));
  Edit3 = MakeEdit(this, "Edit3", QPoint(160, 88), 121, 20, /*password=*/true);
  Button1 = MakeButton(this, "Button1", QRect(128, 136, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  Button2 = MakeButton(this, "Button2", QRect(208, 136, 75, 23), QStringLiteral("Cancel"));
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Button1);
  setTabOrder(Button1, Button2);
  connect(Button1, &QPushButton::clicked, this, &TNewPlayerForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  Edit1->setFocus();
}

void TNewPlayerForm::Button1Click() {
  const std::string name = Edit1->text().toStdString();
  if (name.empty()) return;
  if (Edit2->text() != Edit3->text()) {
    ShowMessage(QString::fromLatin1(kPasswordsDifferMessage), TBeep::Hand);
    return;
  }
  TCreateOutcome outcome;
  if (!StoreAction([&] { outcome = CreatePlayer(registry_, name, Edit2->text().toStdString()); }))
    return;
  if (outcome == TCreateOutcome::NameTaken) {
    ShowMessage(QString::fromLatin1(kPlayerExistsMessage), TBeep::Hand);
    return;
  }
  accept();
}

}  // namespace gridgoal::ui
