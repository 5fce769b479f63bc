// Create, rename, change of password and delete, through their windows.
#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/ui/services.h"
#include "players/login.h"
#include "players/management.h"
#include "players/player_store.h"
#include "players/scramble.h"
#include "players/ui/change_pass_form.h"
#include "players/ui/new_player_form.h"
#include "players/ui/rename_form.h"
#include "players_fixture.h"
#include "records/player_transfer.h"

namespace gridgoal::test {
namespace {

// Every store access in these tests goes to the local machine root.
constexpr TRootKey LM = TRootKey::LocalMachine;

// Players are written in order, so Ann is key 1, Bob key 2 and Cid key 3, and a new player gets
// key 4.
class PlayerDialogs : public PlayersWindowTest {
 protected:
  std::vector<std::pair<std::string, std::string>> Players() const override {
    return {{"Ann", "apple"}, {"Bob", "b"}, {"Cid", "c"}};
  }
  std::pair<QString, QString> LoginAtStart() const override { return {"Ann", "apple"}; }

  // Looks up the player's key by name, reads the stored Password value and decodes it, so tests
  // compare plain passwords.
  std::string Password(const std::string& name) {
    std::string stored;
    Reg().ReadString(LM, FindPlayerKey(Reg(), name), "Password", stored);
    return DecodePassword(stored);
  }
  // The verification value kept under the players key; tests compare it with PlayerListTag
  // computed afresh from the store, to see that it was rewritten after a change.
  std::string ListTag() {
    std::string tag;
    Reg().ReadText(LM, kPlayersKey, kVerificationValue, tag);
    return tag;
  }
};

struct TPlace {
  QWidget* widget;
  QRect rect;
};
struct TText {
  QLabel* label;
  QPoint at;
  const char* text;
};

// Shared by the three dialogs: exact geometry for controls, position and full-text width for
// labels.
void ExpectLayout(const std::vector<TPlace>& places, const std::vector<TText>& texts) {
  for (const TPlace& p : places)
    EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();
  for (const TText& t : texts) {
    EXPECT_EQ(t.label->pos(), t.at) << t.text;
    EXPECT_EQ(t.label->text(), t.text);
    EXPECT_GE(t.label->width(), QFontMetrics(t.label->font()).horizontalAdvance(t.text)) << t.text;
  }
}

TEST_F(PlayerDialogs, AreLaidOutAsDesigned) {
  ui::TNewPlayerForm create(Reg(), form_.get());
  EXPECT_EQ(create.windowTitle(), "Create New Player");
  EXPECT_EQ(create.size(), QSize(297, 169));
  ExpectLayout({{create.Edit1, {16, 32, 121, 21}}, {create.Edit2, {16, 88, 121, 21}},
                {create.Edit3, {160, 88, 121, 21}}, {create.Button1, {128, 136, 75, 23}},
                {create.Button2, {208, 136, 75, 23}}},
               {{create.Label1, {16, 16}, "Player Name"},
                {create.Label2, {16, 72}, "Password"},
                {create.Label3, {160, 72}, "Confirm Password"}});
  // Names take 12 characters, passwords 20.
  EXPECT_EQ(create.Edit1->maxLength(), 12);
  for (QLineEdit* e : {create.Edit2, create.Edit3}) {
    EXPECT_EQ(e->maxLength(), 20);
    EXPECT_EQ(e->echoMode(), QLineEdit::Password);
  }

  ui::TRenameForm rename(Reg(), "Ann", form_.get());
  EXPECT_EQ(rename.windowTitle(), "Rename Player");
  EXPECT_EQ(rename.size(), QSize(273, 137));
  ExpectLayout({{rename.Edit1, {16, 56, 121, 21}}, {rename.Button1, {104, 104, 75, 23}},
                {rename.Button2, {184, 104, 75, 23}}},
               {{rename.Label2, {16, 16}, "Your player name is"},
                {rename.Label3, {112, 16}, "Ann"},
                {rename.Label1, {16, 40}, "New Name"}});
  EXPECT_TRUE(rename.Label3->font().bold());
  EXPECT_EQ(rename.Edit1->maxLength(), 12);

  ui::TChangePassForm change(Reg(), "Ann", form_.get());
  EXPECT_EQ(change.windowTitle(), "Change Password");
  EXPECT_EQ(change.size(), QSize(297, 169));
  ExpectLayout({{change.Image1, {16, 16, 33, 33}}, {change.Edit2, {16, 88, 121, 21}},
                {change.Edit3, {160, 88, 121, 21}}, {change.Button1, {128, 136, 75, 23}},
                {change.Button2, {208, 136, 75, 23}}},
               {{change.Label1, {56, 16}, "Gridgoal 2.11"},
                {change.Label4, {80, 36}, "Laurel Edition"},
                {change.Label2, {16, 72}, "New Password"},
                {change.Label3, {160, 72}, "Confirm Password"}});
  EXPECT_EQ(QFontInfo(change.Label1->font()).family(), "Roboto Condensed");

  // All three dialogs, unlike the login, can be closed from the title bar, and none can be
  // minimized.
  for (QDialog* d : {static_cast<QDialog*>(&create), static_cast<QDialog*>(&rename),
                     static_cast<QDialog*>(&change)}) {
    EXPECT_TRUE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
  }
}

// A key pressed in a dialog made by `make` (filled in, ready for OK), with
// the focus moved to `focus` by Tab, as on Windows: Enter presses the
// focused button, and the default button (OK) from any other control; Esc
// is Cancel.
struct TKeyCase {
  // Object name of the control that Tab must reach before the key is pressed.
  const char* focus;
  int key;
  std::vector<QString> clicked;  // the buttons whose handlers ran
  bool changes;                  // whether the store changed
};

// make builds a new filled-in dialog for each case, since a case may close it; state turns the
// store into a string so that a change can be detected.
void ExpectKeys(const std::function<std::unique_ptr<QDialog>()>& make,
                const std::function<std::string()>& state, const std::vector<TKeyCase>& cases) {
  for (const TKeyCase& c : cases) {
    // Names the case in the trace, for example "Edit3 Enter".
    const std::string what = std::string(c.focus) + (c.key == Qt::Key_Escape ? " Esc" : " Enter");
    const auto dialog = make();
    SCOPED_TRACE(dialog->windowTitle().toStdString() + ": " + what);
    ASSERT_TRUE(ShowActive(dialog.get()));
    ASSERT_TRUE(TabTo(dialog->findChild<QWidget*>(c.focus)));
    const std::string before = state();
    EXPECT_EQ(ClickedWhile(dialog.get(), [&] { PressKey(dialog.get(), c.key); }), c.clicked);
    EXPECT_EQ(state() != before, c.changes);
    // Unless OK was pressed, the dialog must be hidden and rejected: Cancel and Esc both reject.
    if (c.clicked != std::vector<QString>{"Button1"}) {
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
  }
}

TEST_F(PlayerDialogs, EnterPressesTheFocusedButtonAndEscCancels) {
  // Key_Enter is the keypad key and Key_Return the main one; both must reach OK from a line edit.
  const std::vector<TKeyCase> cases = {{"Button2", Qt::Key_Return, {"Button2"}, false},
                                       {"Edit2", Qt::Key_Escape, {}, false},
                                       {"Button1", Qt::Key_Return, {"Button1"}, true},
                                       {"Edit3", Qt::Key_Enter, {"Button1"}, true}};
  // Player names joined with "|", so that any create or rename changes the string.
  const auto names = [&] {
    std::string all;
    for (const std::string& name : PlayerNames(Reg())) all += name + "|";
    return all;
  };
  // Shared by both creating lambdas, it makes each dialog's input new: Dee1 to Dee4 for the
  // creations and new5 to new8 for the password changes, so no name is taken twice and every new
  // password differs from the last.
  int made = 0;
  ExpectKeys(
      [&] {
        auto create = std::make_unique<ui::TNewPlayerForm>(Reg(), form_.get());
        Type(create->Edit1, QStringLiteral("Dee%1").arg(++made));
        Type(create->Edit2, "d");
        Type(create->Edit3, "d");
        return create;
      },
      names, cases);

  ExpectKeys(
      [&] {
        std::string current;  // Ann's, as renamed so far
        // Key 1 keeps Ann's record across renames, so successive cases rename Ann to Annx, then
        // Annxx.
        Reg().ReadText(LM, PlayerKeyPath("1"), "Name", current);
        auto rename =
            std::make_unique<ui::TRenameForm>(Reg(), QString::fromStdString(current), form_.get());
        Type(rename->Edit1, QString::fromStdString(current) + "x");
        return rename;
      },
      names,
      {{"Button2", Qt::Key_Return, {"Button2"}, false},
       {"Edit1", Qt::Key_Escape, {}, false},
       {"Button1", Qt::Key_Return, {"Button1"}, true},
       {"Edit1", Qt::Key_Return, {"Button1"}, true}});

  ExpectKeys(
      [&] {
        auto change = std::make_unique<ui::TChangePassForm>(Reg(), "Bob", form_.get());
        Type(change->Edit2, QStringLiteral("new%1").arg(++made));
        Type(change->Edit3, QStringLiteral("new%1").arg(made));
        return change;
      },
      [&] { return Password("Bob"); }, cases);
}

// The error box for a name or password of characters a player file
// cannot carry.
const QString kTextMessage =
    "Player names and passwords can use only Western European letters, digits and signs.";

// Checks that names and passwords outside the player file's character set are refused with a box,
// that spaces alone count as no name, and that the longest accepted password survives a save to a
// file and back.
TEST_F(PlayerDialogs, CreateTakesOnlyNamesAndPasswordsAPlayerFileCarries) {
  ui::TNewPlayerForm create(Reg(), form_.get());
  create.show();
  // Spaces only: as no name at all.
  Type(create.Edit1, "   ");
  Type(create.Edit2, "x");
  Type(create.Edit3, "x");
  Click(create.Button1);
  // Spaces alone give no box at all, the same as an empty name.
  EXPECT_TRUE(ui_->Boxes.empty());
  // A letter beyond the code page, in the name or the password.
  for (const auto& [name, password] :
       {std::pair<QString, QString>{QString::fromUtf8("\u0141ukasz"), "x"},
        std::pair<QString, QString>{QString::fromUtf8("Zo\u00EB"),
                                    QString::fromUtf8("\u0141\u00F3d\u017A")}}) {
    ui_->Boxes.clear();
    // The first pair has a bad name, the second a good name with a bad password; both are refused
    // with the same box.
    Type(create.Edit1, name);
    Type(create.Edit2, password);
    Type(create.Edit3, password);
    Click(create.Button1);
    ASSERT_EQ(ui_->Boxes.size(), 1u) << name.toStdString();
    EXPECT_EQ(ui_->Boxes[0].Text, kTextMessage);
    EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
    EXPECT_TRUE(create.isVisible());
  }
  EXPECT_EQ(PlayerNames(Reg()).size(), 3u);
  // Typing stops where the password's stored form would no longer fit a
  // player file: sixteen euro signs, not seventeen.
  const QString euros(17, QChar(0x20AC));
  // Seventeen euro signs typed, but the fields keep sixteen.
  Type(create.Edit2, euros);
  Type(create.Edit3, euros);
  EXPECT_EQ(create.Edit2->text(), euros.left(16));
  EXPECT_EQ(create.Edit3->text(), euros.left(16));
  ui_->Boxes.clear();
  // Edit1 still holds the last name typed in the loop, so this creates Zoë with the sixteen euro
  // signs as password.
  Click(create.Button1);
  EXPECT_TRUE(ui_->Boxes.empty());
  EXPECT_EQ(create.result(), QDialog::Accepted);
  // Such a player can be saved to a file and installed from it.
  const QTemporaryDir files;
  const std::string file = files.filePath("zoe.gdr").toStdString();
  const std::string zoe = QString::fromUtf8("Zo\u00EB").toStdString();
  // BackupPlayer writes Zoë's record to the file; LoadPlayerFile reads it back and reports why if
  // it fails.
  ASSERT_EQ(BackupPlayer(Reg(), zoe, file), TBackupOutcome::Written);
  TLoadError error;
  const auto record = LoadPlayerFile(file, error);
  ASSERT_TRUE(record) << static_cast<int>(error);
  // The password read from the file decodes to the same sixteen signs, so nothing was lost in the
  // file's encoding.
  EXPECT_EQ(DecodePassword(record->Password), euros.left(16).toStdString());
}

// The rename and change-password dialogs must refuse the same characters as create, and nothing
// may change.
TEST_F(PlayerDialogs, RenameAndNewPasswordTakeOnlyWhatAPlayerFileCarries) {
  ui_->OnDialog = [&](QDialog& dialog) {
    if (auto* rename = qobject_cast<ui::TRenameForm*>(&dialog)) {
      Type(rename->Edit1, "  ");
      Click(rename->Button1);
      EXPECT_TRUE(ui_->Boxes.empty());  // spaces only: as no name
      Type(rename->Edit1, QString::fromUtf8("\u0141ukasz"));
      Click(rename->Button1);
      EXPECT_TRUE(rename->isVisible());
      return rename->result();
    }
    auto& change = dynamic_cast<ui::TChangePassForm&>(dialog);
    Type(change.Edit2, QString::fromUtf8("\u0141\u00F3d\u017A"));
    Type(change.Edit3, QString::fromUtf8("\u0141\u00F3d\u017A"));
    Click(change.Button1);
    EXPECT_TRUE(change.isVisible());
    return change.result();
  };
  Trigger(form_->Rename1);
  Trigger(form_->ChangePassword1);
  ASSERT_EQ(ui_->Boxes.size(), 2u);
  for (const auto& box : ui_->Boxes) EXPECT_EQ(box.Text, kTextMessage);
  EXPECT_EQ(form_->Label5->text(), "Ann");
  // Ann keeps key 1 under her old name and her old password.
  EXPECT_EQ(FindPlayerKey(Reg(), "Ann"), PlayerKeyPath("1"));
  EXPECT_EQ(Password("Ann"), "apple");
}

// A name that looks like markup.
class MarkupName : public PlayersWindowTest {
 protected:
  // A name with angle brackets, to test how message boxes show it.
  std::vector<std::pair<std::string, std::string>> Players() const override {
    return {{"<b>Bo</b>", "b"}};
  }
  std::pair<QString, QString> LoginAtStart() const override { return {"<b>Bo</b>", "b"}; }
};

TEST_F(MarkupName, MessageBoxesShowNamesAsTheyRead) {
  // The real QMessageBox replaces the recorded one, so its label's text and format can be read.
  ui::Services().MessageBox = ui::RealServices().MessageBox;  // the real box
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  // A zero timer runs once the box's own event loop starts, which is when the box is the active
  // modal widget.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown = label->text();
    format = label->textFormat();
    PressKey(box, Qt::Key_Escape);  // No
  });
  Trigger(form_->Delete1);
  EXPECT_EQ(shown, "Are you sure you want to delete player <b>Bo</b>?");
  // Plain text format is what keeps the tags showing as characters rather than bold.
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(PlayerNames(Reg()), std::vector<std::string>{"<b>Bo</b>"});  // No: kept
}

// A name stored before these rules stays a player like any other.
class StoredBeyondTheCodePage : public PlayersWindowTest {
 protected:
  // Written straight into the store as bytes, past the dialogs' character check.
  std::vector<std::pair<std::string, std::string>> Players() const override {
    return {{"\xC5\x81ukasz", "\xC5\x82"}};
  }
  std::pair<QString, QString> LoginAtStart() const override {
    return {QString::fromUtf8("\u0141ukasz"), QString::fromUtf8("\u0142")};
  }
};

TEST_F(StoredBeyondTheCodePage, LogsInAndShowsTheName) {
  EXPECT_EQ(form_->Label5->text(), QString::fromUtf8("\u0141ukasz"));
  QString shown;
  ui_->OnDialog = [&](QDialog& dialog) {
    shown = dynamic_cast<ui::TRenameForm&>(dialog).Label3->text();
    return static_cast<int>(QDialog::Rejected);
  };
  Trigger(form_->Rename1);
  EXPECT_EQ(shown, QString::fromUtf8("\u0141ukasz"));
}

// Each refusal keeps the dialog open; only input that is complete, matching and new is accepted.
TEST_F(PlayerDialogs, CreateRefusesAndKeepsTheWindowUntilAllIsRight) {
  ui::TNewPlayerForm create(Reg(), form_.get());
  create.show();
  Click(create.Button1);  // no name: nothing at all
  EXPECT_TRUE(ui_->Boxes.empty());
  Type(create.Edit1, "Dee");
  Type(create.Edit2, "one");
  Type(create.Edit3, "two");
  Click(create.Button1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "The passwords you typed don't match.");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  EXPECT_TRUE(create.isVisible());

  // A taken name: refused, and the list tag written all the same.
  ASSERT_TRUE(Reg().WriteString(LM, kPlayersKey, kVerificationValue, "stale"));
  Type(create.Edit1, "Bob");
  // Edit2 still holds "one", so only the confirmation needs retyping to match.
  Type(create.Edit3, "one");
  Click(create.Button1);
  ASSERT_EQ(ui_->Boxes.size(), 2u);
  EXPECT_EQ(ui_->Boxes[1].Text, "Player already exists.");
  EXPECT_TRUE(create.isVisible());
  EXPECT_EQ(ListTag(), PlayerListTag(Reg()));

  // "bob" differs from "Bob" only in case, and is accepted as a new player.
  Type(create.Edit1, "bob");  // another player: case counts
  Click(create.Button1);
  EXPECT_FALSE(create.isVisible());
  EXPECT_EQ(create.result(), QDialog::Accepted);
  EXPECT_EQ(Password("bob"), "one");
  // Three players before, so the new one takes key 4.
  EXPECT_EQ(FindPlayerKey(Reg(), "bob"), PlayerKeyPath("4"));
}

TEST_F(PlayerDialogs, RenameNamesThePlayerAnewOrSaysTheNameIsTaken) {
  // Ann's own current name is refused like another player's.
  for (const char* taken : {"Ann", "Bob"}) {
    ui_->Boxes.clear();
    ui_->OnDialog = [&](QDialog& dialog) {
      auto& rename = dynamic_cast<ui::TRenameForm&>(dialog);
      EXPECT_EQ(rename.Label3->text(), "Ann");
      Type(rename.Edit1, taken);
      Click(rename.Button1);
      EXPECT_TRUE(rename.isVisible());
      return static_cast<int>(QDialog::Rejected);
    };
    Trigger(form_->Rename1);
    ASSERT_EQ(ui_->Boxes.size(), 1u) << taken;
    EXPECT_EQ(ui_->Boxes[0].Text, "This name already exists.");
    EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  }
  ui_->OnDialog = [](QDialog& dialog) {
    auto& rename = dynamic_cast<ui::TRenameForm&>(dialog);
    Type(rename.Edit1, "Anna");
    Click(rename.Button1);
    return rename.result();
  };
  Trigger(form_->Rename1);
  EXPECT_EQ(form_->Label5->text(), "Anna");
  EXPECT_EQ(FindPlayerKey(Reg(), "Anna"), PlayerKeyPath("1"));
  EXPECT_EQ(Password("Anna"), "apple");
  // The renamed record must still pass the integrity check.
  EXPECT_EQ(CheckPlayerRecord(Reg(), PlayerKeyPath("1")), TRecordState::Sound);
}

TEST_F(PlayerDialogs, ChangePasswordAsksForTheSameTwiceThenCloses) {
  ui_->OnDialog = [&](QDialog& dialog) {
    auto& change = dynamic_cast<ui::TChangePassForm&>(dialog);
    Type(change.Edit2, "pear");
    // The two entries differ only in case, which counts as a mismatch.
    Type(change.Edit3, "Pear");
    Click(change.Button1);
    EXPECT_TRUE(change.isVisible());
    Type(change.Edit3, "pear");
    Click(change.Button1);
    return change.result();
  };
  Trigger(form_->ChangePassword1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "The passwords you typed don't match.");
  EXPECT_EQ(Password("Ann"), "pear");
  // The new password works for a real login.
  EXPECT_EQ(Login(Reg(), "Ann", "pear"), TLoginOutcome::Accepted);
}

// Damage in Cid's record stops Ann's rename and password change without any message box.
TEST_F(PlayerDialogs, ADamagedRecordRefusesRenameAndPasswordWithoutAWord) {
  ASSERT_TRUE(Reg().WriteInteger(LM, PlayerKeyPath("3"), "B_Won", 9));  // Cid's, by hand
  bool renameOpen = false, changeOpen = true;
  ui_->OnDialog = [&](QDialog& dialog) {
    if (auto* rename = qobject_cast<ui::TRenameForm*>(&dialog)) {
      Type(rename->Edit1, "Anna");
      Click(rename->Button1);
      renameOpen = rename->isVisible();
    } else {
      auto& change = dynamic_cast<ui::TChangePassForm&>(dialog);
      Type(change.Edit2, "x");
      Type(change.Edit3, "x");
      Click(change.Button1);
      changeOpen = change.isVisible();
    }
    return static_cast<int>(QDialog::Rejected);
  };
  Trigger(form_->Rename1);
  Trigger(form_->ChangePassword1);
  // Rename stays open as if OK were not pressed, while the change of password closes; neither
  // writes anything.
  EXPECT_TRUE(renameOpen);    // the rename stays
  EXPECT_FALSE(changeOpen);   // the change of password closes
  EXPECT_TRUE(ui_->Boxes.empty());
  EXPECT_EQ(form_->Label5->text(), "Ann");
  EXPECT_EQ(Password("Ann"), "apple");
}

TEST_F(PlayerDialogs, DeleteAsksThenRemovesAndAsksWhoPlays) {
  // No to the confirmation keeps all three players and opens no login.
  ui_->Answers = {TAnswer::No};
  Trigger(form_->Delete1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Are you sure you want to delete player Ann?");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Question);
  EXPECT_EQ(PlayerNames(Reg()).size(), 3u);
  EXPECT_EQ(ui_->Dialogs.size(), 1u);  // only the login at start

  ui_->Answers = {TAnswer::Yes};
  QStringList offered;
  // Yes deletes Ann, and the login then opens with the players who are left.
  ui_->OnDialog = [&](QDialog& dialog) {
    auto& login = dynamic_cast<ui::TLoginForm&>(dialog);
    for (int i = 0; i < login.ComboBox1->count(); ++i) offered << login.ComboBox1->itemText(i);
    // The label keeps the deleted name while the login is open.
    EXPECT_EQ(form_->Label5->text(), "Ann");
    // Bob is first in the list, so typing his password and pressing OK logs him in.
    Type(login.Edit1, "b");
    Click(login.Button1);
    return login.result();
  };
  Trigger(form_->Delete1);
  EXPECT_EQ(offered, QStringList({"Bob", "Cid"}));
  EXPECT_EQ(form_->Label5->text(), "Bob");
  // Cid, the highest, took Ann's number.
  EXPECT_EQ(FindPlayerKey(Reg(), "Cid"), PlayerKeyPath("1"));
  // The deletion rewrote the list tag to match the players who are left.
  EXPECT_EQ(ListTag(), PlayerListTag(Reg()));
}

}  // namespace
}  // namespace gridgoal::test
