#include "players/ui/change_pass_form.h"

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/management.h"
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
  Label2 = MakeLabel(this, "Label2", QRect(16, 72, 0, 0), QStringLiteral("New Password"));
  Edit2 = MakeEdit(this, "Edit2", QPoint(16, 88), 121, 20, /*password=*/true);
  Label3 = MakeLabel(this, "Label3", QRect(160, 72, 0, 0), QStringLiteral("Confirm Password"));
  Edit3 = MakeEdit(this, "Edit3", QPoint(160, 88), 121, 20, /*password=*/true);
  Button1 = MakeButton(this, "Button1", QRect(128, 136, 75, 23), QStringLiteral("OK"));
  Button1->setDefault(true);
  Button2 = MakeButton(this, "Button2", QRect(208, 136, 75, 23), QStringLiteral("Cancel"));
  setTabOrder(Edit2, Edit3);
  setTabOrder(Edit3, Button1);
  setTabOrder(Button1, Button2);
  connect(Button1, &QPushButton::clicked, this, &TChangePassForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  Edit2->setFocus();
}

void TChangePassForm::Button1Click() {
  if (Edit2->text() != Edit3->text()) {
    ShowMessage(QString::fromLatin1(kPasswordsDifferMessage), TBeep::Hand);
    return;
  }
  // The dialog closes whatever happens; a damaged record refuses the change
  // without a word (the next login reports it).
  StoreAction([&] {
    ChangePassword(registry_, current_.toStdString(), Edit2->text().toStdString());
  });
  accept();
}

}  // namespace gridgoal::ui
