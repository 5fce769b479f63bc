/*
 * Dialog that renames the current player. It shows the current name in a bold label fitted to the
 * room left of the window's right margin, and takes the new name in an edit. On OK, the name must
 * not be blank and its characters must be accepted; RenamePlayer then runs inside StoreAction. The
 * outcome decides between a message, silence, or accepting with the new name kept.
 */
#include "players/ui/rename_form.h"

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
#include "players/ui/player_texts.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

TRenameForm::TRenameForm(const TRegistry& registry, const QString& current, QWidget* parent)
    : QDialog(parent), registry_(registry) {
  setObjectName(QStringLiteral("RenameForm"));
  SetUpWindow(*this, QStringLiteral("Rename Player"), QSize(273, 137), TFrame::Dialog);
  Label2 = MakeLabel(this, "Label2", QRect(16, 16, 0, 0), QStringLiteral("Your player name is"));
  Label3 = new TFitLabel(this, "Label3", QRect(112, 16, 0, 0), current, Qt::AlignLeft,
                         /*bold=*/true);
  // The label starts at x 112 and may extend to 8 pixels before the window's right edge; at a
  // width of 273, that is 153 pixels.
  Label3->SetRoom(112, width() - 8 - 112);
  Label1 = MakeLabel(this, "Label1", QRect(16, 40, 0, 0), QStringLiteral("New Name"));
  Edit1 = MakeEdit(this, "Edit1", QPoint(16, 56), 121, 12);
  Button1 = MakeButton(this, "Button1", QRect(104, 104, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  Button2 = MakeButton(this, "Button2", QRect(184, 104, 75, 23), QStringLiteral("Cancel"));
  setTabOrder(Edit1, Button1);
  setTabOrder(Button1, Button2);
  connect(Button1, &QPushButton::clicked, this, &TRenameForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  Edit1->setFocus();
}

void TRenameForm::Button1Click() {
  const std::string name = Edit1->text().toStdString();
  if (IsBlankName(name)) return;  // as no name at all
  if (!PlayerTextsAccepted({Edit1->text()})) return;
  TRenameOutcome outcome;
  // The old name is read back from Label3, which was given `current`. A failed store action keeps
  // the dialog open.
  if (!StoreAction([&] { outcome = RenamePlayer(registry_, Label3->text().toStdString(), name); }))
    return;
  switch (outcome) {
    // The dialog stays open so another name can be typed.
    case TRenameOutcome::NameTaken:
      ShowMessage(QString::fromLatin1(kNameExistsMessage), TBeep::Hand);
      return;
    case TRenameOutcome::Damaged:
      return;  // refused without a word; the next login reports the record
    case TRenameOutcome::Renamed:
      // The new name is kept only once the rename succeeded.
      newName_ = name;
      accept();
      return;
  }
}

}  // namespace gridgoal::ui
