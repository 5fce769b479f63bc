#include "records/ui/install_form.h"

#include <QValidator>

#include "app/ui/services.h"
#include "app/ui/window_kit.h"
#include "players/cp1252.h"
#include "players/management.h"
#include "players/ui/player_texts.h"
#include "players/ui/store_errors.h"
#include "records/player_transfer.h"

namespace gridgoal::ui {

namespace {

// Typing stops at 12 characters, but a longer name read from a file stays
// whole (and may be shortened). The edit shows the new text while it asks,
// so the length it had before is kept here.
class TTypedLength : public QValidator {
 public:
  TTypedLength(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { before_ = text.size(); });
  }
  State validate(QString& input, int&) const override {
    return input.size() <= limit_ || input.size() <= before_ ? Acceptable : Invalid;
  }

 private:
  int limit_;
  qsizetype before_ = 0;
};

}  // namespace

TInstallForm::TInstallForm(const QStringList& arguments, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("InstallForm"));
  SetUpWindow(*this, QStringLiteral("Gridgoal Player Install"), QSize(297, 169));
  const TTitleBlock title = AddTitleBlock(this, "Image1", "Label3", "Label4");
  Image1 = title.Picture;
  Label3 = title.Title;
  Label4 = title.Edition;
  Label1 = MakeLabel(this, "Label1", QRect(16, 72, 0, 0), QStringLiteral("Player Name"));
  Edit1 = MakeEdit(this, "Edit1", QPoint(16, 88), 121, 32767);
  Edit1->setValidator(new TTypedLength(Edit1, 12));
  Button1 = MakeButton(this, "Button1", QRect(128, 136, 75, 23), QStringLiteral("Install"));
  Button1->setDefault(true);
  Button1->setEnabled(false);
  Button2 = MakeButton(this, "Button2", QRect(208, 136, 75, 23), QStringLiteral("Cancel"));
  setTabOrder(Button1, Button2);
  setTabOrder(Button2, Edit1);
  connect(Button1, &QPushButton::clicked, this, &TInstallForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QWidget::close);
  FormCreate(arguments);
  // The focus starts where the tab order does: on Install, or on Cancel
  // while there is nothing to install.
  (Button1->isEnabled() ? Button1 : Button2)->setFocus();
}

void TInstallForm::FormCreate(const QStringList& arguments) {
  // Exactly "/install" and the file; anything else opens the window empty.
  if (arguments.size() != 2 || arguments[0] != QStringLiteral("/install")) return;
  TLoadError error = TLoadError::None;
  const auto record = LoadPlayerFile(arguments[1].toStdString(), error);
  switch (error) {
    case TLoadError::CannotOpen:
      ShowMessage(QString::fromLatin1(kErrorOpeningMessage), TBeep::Hand);
      return;
    case TLoadError::Short:
      ShowMessage(QString::fromLatin1(kReadBeyondEndMessage), TBeep::Hand);
      return;
    case TLoadError::Corrupted:
      ShowMessage(QString::fromLatin1(kFileCorruptedMessage), TBeep::Hand);
      return;
    case TLoadError::None:
      break;
  }
  buffer_ = *record;
  Edit1->setText(QString::fromStdString(Cp1252ToUtf8(buffer_.Name)));
  Button1->setEnabled(true);
}

void TInstallForm::Button1Click() {
  const QString name = Edit1->text();
  if (IsBlankName(name.toStdString()) || !Button1->isEnabled()) return;  // as no name at all
  if (!PlayerTextsAccepted({name})) return;
  TInstallOutcome outcome = TInstallOutcome::NameTaken;
  if (!StoreAction([&] {
        if (!registry_) registry_.emplace(TRegistry::DefaultFile());
        outcome = InstallPlayer(*registry_, buffer_, name.toStdString());
      }))
    return;
  if (outcome == TInstallOutcome::NameTaken) {
    ShowMessage(QString::fromLatin1(kPlayerExistsMessage), TBeep::Hand);
    return;
  }
  ShowMessage(QStringLiteral("Player %1 was successful installed on this computer.").arg(name),
              TBeep::Asterisk);
  close();
}

}  // namespace gridgoal::ui
