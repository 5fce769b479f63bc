/*
 * Dialog for the current player's new password. The constructor builds the title block and the
 * shared password fields, then wires OK to Button1Click; AddPasswordFields already wires Cancel to
 * reject. On OK, the two entries must match and use accepted characters; then the change runs
 * inside StoreAction.
 */
#include "players/ui/change_pass_form.h"

#include <tuple>

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
#include "players/ui/player_texts.h"
#include "players/ui/store_errors.h"

namespace gridgoal::ui {

TChangePassForm::TChangePassForm(const TRegistry& registry, const QString& current,
                                 QWidget* parent)
    : QDialog(parent), registry_(registry), current_(current) {
  setObjectName(QStringLiteral("ChangePassForm"));
  SetUpWindow(*this, QStringLiteral("Change Password"), QSize(297, 169), TFrame::Dialog);
  const TTitleBlock title = AddTitleBlock(this, "Image1", "Label1", "Label4");
  Image1 = title.Picture;
  Label1 = title.Title;
  Label4 = title.Edition;
  fields_ = AddPasswordFields(this, QStringLiteral("New Password"), nullptr);
  // Copies the widget pointers from fields_ into the public members, so both name the same
  // widgets.
  std::tie(Label2, Edit2, Label3, Edit3, Button1, Button2) = std::tie(
      fields_.Label2, fields_.Edit2, fields_.Label3, fields_.Edit3, fields_.Button1, fields_.Button2);
  connect(Button1, &QPushButton::clicked, this, &TChangePassForm::Button1Click);
  Edit2->setFocus();
}

void TChangePassForm::Button1Click() {
  if (!PasswordsMatch(fields_)) return;
  if (!PlayerTextsAccepted({Edit2->text()})) return;
  // The dialog closes whatever happens; a damaged record refuses the change
  // without a word (the next login reports it).
  StoreAction([&] {
    // The player is named by current_, the name given at construction, not by anything typed here.
    ChangePassword(registry_, current_.toStdString(), Edit2->text().toStdString());
  });
  accept();
}

}  // namespace gridgoal::ui
