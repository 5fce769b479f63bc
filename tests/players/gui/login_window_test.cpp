// The login window, driven through its controls.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QScrollBar>

#include "players/login.h"
#include "players/player_store.h"
#include "players/ui/new_player_form.h"
#include "players_fixture.h"

namespace gridgoal::test {
namespace {

constexpr TRootKey LM = TRootKey::LocalMachine;

class LoginWindow : public PlayersWindowTest {
 protected:
  std::vector<std::pair<std::string, std::string>> Players() const override {
    return {{"bob", ""}, {"Cid", "Pa55"}, {"Ann", "apple"}};
  }
  std::pair<QString, QString> LoginAtStart() const override { return {"Ann", "apple"}; }
};

TEST_F(LoginWindow, IsLaidOutAsDesigned) {
  ui::TLoginForm login(Reg(), form_.get());
  EXPECT_EQ(login.windowTitle(), "Identification");
  // The fixed client size, 297 by 193, is checked exactly, so any change to the layout must keep
  // these numbers or update them here.
  EXPECT_EQ(login.size(), QSize(297, 193));
  EXPECT_FALSE(login.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(login.windowFlags() & Qt::WindowSystemMenuHint);
  struct Place {
    QWidget* widget;
    QRect rect;
  };
  // Each rectangle is x, y, width, height relative to the dialog; the widget's object name is
  // streamed into the failure message so a mismatch names the control.
  for (const Place& p : {Place{login.Image1, {16, 16, 33, 33}},
                         Place{login.ComboBox1, {16, 88, 121, 21}},
                         Place{login.Edit1, {160, 88, 121, 21}},
                         Place{login.Button2, {16, 112, 73, 23}},
                         Place{login.Button1, {128, 160, 75, 23}},
                         Place{login.Button3, {208, 160, 75, 23}}})
    EXPECT_EQ(p.widget->geometry(), p.rect) << p.widget->objectName().toStdString();
  struct Text {
    QLabel* label;
    QPoint at;
    const char* text;
  };
  // Positions are only the label's top-left corner, since its width is checked separately against
  // the text's advance in the label's own font.
  for (const Text& t : {Text{login.Label3, {56, 16}, "Gridgoal 2.11"},
                        Text{login.Label4, {80, 36}, "Laurel Edition"},
                        Text{login.Label1, {16, 72}, "Select Player Name"},
                        Text{login.Label2, {160, 72}, "Password"}}) {
    EXPECT_EQ(t.label->pos(), t.at) << t.text;
    EXPECT_EQ(t.label->text(), t.text);
    // Each label shows its whole text.
    EXPECT_GE(t.label->width(), QFontMetrics(t.label->font()).horizontalAdvance(t.text)) << t.text;
  }
  // QFontInfo reports the family actually resolved, so this fails if the font is not installed and
  // Qt substitutes another.
  EXPECT_EQ(QFontInfo(login.Label3->font()).family(), "Roboto Condensed");
  EXPECT_EQ(login.Label3->font().pixelSize(), 19);
  EXPECT_EQ(QFontInfo(login.Label1->font()).family(), "FreeSans");
  EXPECT_FALSE(login.Image1->pixmap().isNull());
  EXPECT_EQ(login.Button2->text(), "New Player");
  EXPECT_EQ(login.Button1->text(), "OK");
  EXPECT_EQ(login.Button3->text(), "Exit");
  EXPECT_TRUE(login.Button1->isDefault());

  // The password: stars, at most 20 characters.
  EXPECT_EQ(login.Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(login.Edit1->maxLength(), 20);
  // The password character comes from the login's style hint, not from the line edit, so the stars
  // depend on the style installed for the dialog.
  EXPECT_EQ(login.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), '*');
  // The names: pick only, sorted, five at a time, the first chosen.
  EXPECT_FALSE(login.ComboBox1->isEditable());
  // Five rows at a time is what CrowdedLogin checks on the open drop-down list.
  EXPECT_EQ(login.ComboBox1->maxVisibleItems(), 5);
  QStringList names;
  for (int i = 0; i < login.ComboBox1->count(); ++i) names << login.ComboBox1->itemText(i);
  // The store holds bob, Cid, Ann in that order, and the list reads Ann, bob, Cid: lower-case bob
  // sits between the two capitals, so the sort ignores case.
  EXPECT_EQ(names, QStringList({"Ann", "bob", "Cid"}));
  EXPECT_EQ(login.ComboBox1->currentText(), "Ann");
  // Tab order: list, password, OK, Exit, New Player.
  QWidget* w = login.ComboBox1;
  for (QWidget* next : {static_cast<QWidget*>(login.Edit1), static_cast<QWidget*>(login.Button1),
                        static_cast<QWidget*>(login.Button3), static_cast<QWidget*>(login.Button2)}) {
    // Labels and the image take no focus, so the walk skips every NoFocus widget until it reaches
    // the next control that Tab would land on.
    w = w->nextInFocusChain();
    while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    EXPECT_EQ(w, next) << next->objectName().toStdString();
  }
}

TEST_F(LoginWindow, ComesAtStartAndNamesThePlayer) {
  EXPECT_EQ(ui_->Dialogs, std::vector<QString>{"Identification"});
  EXPECT_EQ(form_->Label5->text(), "Ann");
  // Select Player asks again.
  AnswerLogin("Cid", "Pa55");
  Trigger(form_->SelectPlayer1);
  EXPECT_EQ(form_->Label5->text(), "Cid");
}

TEST_F(LoginWindow, AWrongPasswordIsRefusedAndTheWindowStays) {
  // Set true only if the window is still shown both after the refused OK and after the attempt to
  // close it.
  bool stillOpen = false;
  QString typed;
  ui_->OnDialog = [&](QDialog& dialog) {
    auto& login = dynamic_cast<ui::TLoginForm&>(dialog);
    Select(login.ComboBox1, "Cid");
    Type(login.Edit1, "pa55");  // case counts
    Click(login.Button1);
    stillOpen = login.isVisible();
    typed = login.Edit1->text();
    login.close();  // refused: nobody logged in
    // The AND keeps the result of the earlier check, so either disappearance makes the test fail.
    stillOpen = stillOpen && login.isVisible();
    return static_cast<int>(QDialog::Rejected);
  };
  ui_->Boxes.clear();
  Trigger(form_->SelectPlayer1);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(typed, "pa55");
  ASSERT_EQ(ui_->Boxes.size(), 1u);  // no offer of help: a name was chosen
  EXPECT_EQ(ui_->Boxes[0].Text, "That password is incorrect.");
  // A wrong password gives the exclamation kind of box and beep.
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Exclamation);
  EXPECT_EQ(form_->Label5->text(), "Ann");
  EXPECT_FALSE(ui_->Ended);
}

// Both the Exit button and Esc are tried, and each must end the program even though the login came
// from the menu rather than at start.
TEST_F(LoginWindow, ExitEndsTheProgramEvenFromSelectPlayer) {
  for (const bool escape : {false, true}) {
    // Ended is optional and is reset before each pass, so the check below sees only this pass's
    // ending and its status 0.
    ui_->Ended.reset();
    ui_->OnDialog = [&](QDialog& dialog) {
      auto& login = dynamic_cast<ui::TLoginForm&>(dialog);
      if (escape)
        QTest::keyClick(&login, Qt::Key_Escape);
      else
        Click(login.Button3);
      return static_cast<int>(QDialog::Rejected);
    };
    Trigger(form_->SelectPlayer1);
    EXPECT_EQ(ui_->Ended, 0) << (escape ? "Esc" : "Exit");
  }
}

// Each case tabs focus to one control, presses Return, and expects exactly one button's handler to
// have run.
TEST_F(LoginWindow, EnterPressesTheFocusedButton) {
  // As on Windows: Enter presses the focused button, and OK from the list
  // or the password field.
  struct Case {
    const char* focus;
    const char* clicked;
  };
  for (const Case& c :
       {Case{"Button3", "Button3"}, Case{"Button2", "Button2"}, Case{"ComboBox1", "Button1"},
        Case{"Edit1", "Button1"}, Case{"Button1", "Button1"}}) {
    SCOPED_TRACE(c.focus);
    ui_->Ended.reset();
    ui_->Dialogs.clear();
    // A fresh login per case, because Exit, New Player and OK each leave the dialog in a different
    // state.
    ui::TLoginForm login(Reg(), form_.get());
    Select(login.ComboBox1, "Cid");
    Type(login.Edit1, "Pa55");
    // Keyboard focus needs the dialog shown and active; without it the key press below would go
    // nowhere.
    ASSERT_TRUE(ShowActive(&login));
    ASSERT_TRUE(TabTo(login.findChild<QWidget*>(c.focus)));
    EXPECT_EQ(ClickedWhile(&login, [&] { PressKey(&login, Qt::Key_Return); }),
              std::vector<QString>{c.clicked});
    const QString clicked = c.clicked;
    // Exit ends the program, New Player opens its dialog, OK logs in.
    EXPECT_EQ(ui_->Ended.has_value(), clicked == "Button3");
    EXPECT_EQ(ui_->Dialogs, clicked == "Button2" ? std::vector<QString>{"Create New Player"}
                                                 : std::vector<QString>{});
    // PlayerName stays empty unless OK accepted Cid with his correct password.
    EXPECT_EQ(login.PlayerName(), clicked == "Button1" ? "Cid" : "");
  }
}

// Ann's own login is correct; the damage is in bob's record, and the check still reports it,
// deletes bob and ends the program with status 1.
TEST_F(LoginWindow, ADamagedRecordIsReportedRemovedAndTheProgramEnds) {
  // bob's record (key 1) changed by hand.
  ASSERT_TRUE(Reg().WriteInteger(LM, PlayerKeyPath("1"), "TotalTime", 5));
  ui_->Boxes.clear();
  ui_->Beeps.clear();
  AnswerLogin("Ann", "apple");
  Trigger(form_->SelectPlayer1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text,
            "Windows Registry Integrity Error.\rAffected player will be deleted. Try to start "
            "application again.");
  // The integrity error gives the hand beep, once.
  EXPECT_EQ(ui_->Beeps, std::vector<TBeep>{TBeep::Hand});
  EXPECT_EQ(ui_->Ended, 1);
  // Only bob's record is gone, and the other two players keep their names.
  EXPECT_EQ(PlayerNames(Reg()), (std::vector<std::string>{"Ann", "Cid"}));
}

// Thirteen players, more than the five visible rows, with one name of twelve wide letters to test
// the list's width.
class CrowdedLogin : public PlayersWindowTest {
 protected:
  std::vector<std::pair<std::string, std::string>> Players() const override {
    std::vector<std::pair<std::string, std::string>> players;
    for (const char* name : {"Ada", "Ben", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ida", "Jo",
                             "Kit", "Lu", "WWWWWWWWWWWW"})
      players.push_back({name, ""});
    return players;
  }
};

TEST_F(CrowdedLogin, TheListDropsDownFiveNamesAndScrolls) {
  ui::TLoginForm login(Reg(), form_.get());
  ASSERT_TRUE(ShowActive(&login));
  ASSERT_TRUE(TabTo(login.ComboBox1));
  // Alt+Down opens a combo box's list from the keyboard.
  PressKey(&login, Qt::Key_Down, Qt::AltModifier);  // drops the list down
  QAbstractItemView* list = login.ComboBox1->view();
  QWidget* popup = list->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  // Five whole rows, no more, and the rest a scroll away.
  const int row = list->visualRect(login.ComboBox1->model()->index(0, 0)).height();
  ASSERT_GT(row, 0);
  // Integer division: a viewport of five whole rows plus part of a sixth still gives 5, and the
  // next check caps the popup below six rows.
  EXPECT_EQ(list->viewport()->height() / row, 5);
  EXPECT_LT(popup->height(), 6 * row);
  EXPECT_GT(list->verticalScrollBar()->maximum(), 0);
  // It drops below the box, as a drop-down list does, inside the screen.
  EXPECT_GE(popup->geometry().top(), login.ComboBox1->mapToGlobal(QPoint(0, 0)).y());
  // The whole popup must lie within the screen that shows it.
  EXPECT_TRUE(popup->screen()->geometry().contains(popup->geometry()));
  // Wide enough for the longest name.
  EXPECT_GE(list->viewport()->width(),
            QFontMetrics(list->font()).horizontalAdvance("WWWWWWWWWWWW"));
  PressKey(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_TRUE(login.isVisible());  // Esc closed the list, not the login
}

TEST_F(CrowdedLogin, ANameTooLongForTheClosedBoxEndsInAnEllipsis) {
  ui::TLoginForm login(Reg(), form_.get());
  ASSERT_TRUE(Select(login.ComboBox1, "WWWWWWWWWWWW"));
  // ShownText is what the closed box paints; a cut-off name must end with the single ellipsis
  // character.
  EXPECT_TRUE(login.ComboBox1->ShownText().endsWith(QChar(0x2026)))
      << login.ComboBox1->ShownText().toStdString();
  // The full name goes into the tooltip only while it is cut off; the short name below clears it.
  EXPECT_EQ(login.ComboBox1->toolTip(), "WWWWWWWWWWWW");
  ASSERT_TRUE(Select(login.ComboBox1, "Ada"));
  EXPECT_EQ(login.ComboBox1->ShownText(), "Ada");
  EXPECT_TRUE(login.ComboBox1->toolTip().isEmpty());
}

// No players at all in the store.
class EmptyStoreLogin : public PlayersWindowTest {};

TEST_F(EmptyStoreLogin, OffersHelpAndNewPlayerIsTheWayOn) {
  // Nobody to choose: OK says so and offers help (Yes); New Player makes
  // one, who then logs in.
  const THelpFiles help(/*chm=*/true, /*pages=*/true);
  // Answers are used in the order the boxes come: Ok for the password box, then Yes to the offer
  // of help.
  ui_->Answers = {TAnswer::Ok, TAnswer::Yes};
  ui_->Boxes.clear();
  ui_->OnDialog = [&](QDialog& dialog) {
    if (auto* login = qobject_cast<ui::TLoginForm*>(&dialog)) {
      EXPECT_EQ(login->ComboBox1->count(), 0);
      // OK with nobody in the list gives the password box and then the offer of help, which is
      // accepted, so the help file is opened.
      Click(login->Button1);
      // New Player opens its own dialog; OnDialog is called again with it and takes the other
      // branch below, then the new name is chosen in the list.
      Click(login->Button2);
      EXPECT_EQ(login->ComboBox1->currentText(), "Zoe");
      Type(login->Edit1, "z");
      Click(login->Button1);
      // The login's result after OK with Zoe's password is what the menu action sees.
      return login->result();
    }
    auto& create = dynamic_cast<ui::TNewPlayerForm&>(dialog);
    Type(create.Edit1, "Zoe");
    Type(create.Edit2, "z");
    Type(create.Edit3, "z");
    Click(create.Button1);
    return create.result();
  };
  Trigger(form_->SelectPlayer1);
  ASSERT_EQ(ui_->Boxes.size(), 2u);
  EXPECT_EQ(ui_->Boxes[0].Text, "That password is incorrect.");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Exclamation);
  EXPECT_EQ(ui_->Boxes[1].Text, "Do you need help?");
  EXPECT_EQ(ui_->Boxes[1].Kind, TBeep::Question);
  ASSERT_EQ(ui_->Opened.size(), 1u);
  // The help is THelpFiles with the chm file present, and the file opened is that one.
  EXPECT_TRUE(ui_->Opened[0].toLocalFile().endsWith("/Gridgoal.chm"));
  EXPECT_EQ(form_->Label5->text(), "Zoe");
}

}  // namespace
}  // namespace gridgoal::test
