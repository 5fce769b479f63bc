// The Victory window: its layout, and the match it records.
#include <QFontInfo>

#include "game/render.h"
#include "players/player_store.h"
#include "players/results.h"
#include "players/ui/victory_form.h"
#include "players_fixture.h"

namespace gridgoal::test {
namespace {

// Short name for the root passed to every store call below.
constexpr TRootKey LM = TRootKey::LocalMachine;

// The store holds Computer at key 1 and Bob at key 2, and the start-up login is answered as
// Computer, so every match here is Computer's.
class Victory : public PlayersWindowTest {
 protected:
  std::vector<std::pair<std::string, std::string>> Players() const override {
    return {{"Computer", "c"}, {"Bob", "b"}};
  }
  std::pair<QString, QString> LoginAtStart() const override { return {"Computer", "c"}; }

  int32_t Value(const char* counter) {
    // The value stays -99 when the read fails, so a missing counter cannot pass for a real one.
    int32_t v = -99;
    Reg().ReadInteger(LM, PlayerKeyPath("1"), counter, v);
    return v;
  }
  // Side 1's first step, the computer's answer, then `seconds` on the
  // clock.
  void StartMatch(QAction* level, TLevel searchLevel, int seconds) {
    Trigger(level);
    ClickPoint(5, 4);
    WaitForComputer(searchLevel);
    // Each call counts one second, as the times below show: 95 calls read as "1 min 35 sec".
    for (int i = 0; i < seconds; ++i) form_->Timer1Timer();
  }
  // Side 1 scores: the ball put next to the top goal, one click into it.
  void Score() {
    board_->Ball = {1, 4};
    board_->Visited[1][4] = 1;
    // An empty path makes the click at (0, 4) a single step from the prepared ball.
    board_->CurrentPath.Count = 0;
    ClickPoint(0, 4);
  }
};

TEST_F(Victory, IsLaidOutAsDesigned) {
  TBoard board;
  // 3725 seconds is 3600 + 120 + 5, shown as "1 h 2 min 5 sec", but only once the form is shown.
  board.MatchSeconds = 3725;
  board.MatchSteps = 41;
  // SideTwo with an empty name gives "Computer Wins!".
  ui::TVictoryForm victory(MatchResult(TWinner::SideTwo, true, ""), board, {}, form_.get());
  EXPECT_EQ(victory.windowTitle(), "Victory");
  EXPECT_EQ(victory.size(), QSize(257, 161));
  EXPECT_TRUE(victory.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(victory.windowFlags() & Qt::WindowMinimizeButtonHint);
  for (const auto& [widget, rect] :
       std::vector<std::pair<QWidget*, QRect>>{{victory.Label2, {57, 17, 147, 22}},
                                              {victory.Label1, {56, 16, 147, 22}},
                                              {victory.Image1, {16, 16, 33, 33}},
                                              {victory.Button1, {168, 128, 75, 23}}})
    EXPECT_EQ(widget->geometry(), rect) << widget->objectName().toStdString();
  EXPECT_EQ(victory.Label3->pos(), QPoint(16, 72));
  EXPECT_EQ(victory.Label4->pos(), QPoint(16, 88));
  EXPECT_EQ(victory.Label5->pos(), QPoint(96, 72));
  EXPECT_EQ(victory.Label6->pos(), QPoint(96, 88));
  EXPECT_EQ(victory.Label3->text(), "Playing Time");
  EXPECT_EQ(victory.Label4->text(), "Total Lines");
  EXPECT_TRUE(victory.Label3->font().bold());
  EXPECT_EQ(victory.Label1->text(), "Computer Wins!");
  EXPECT_EQ(victory.Label2->text(), "Computer Wins!");
  // The red Label1 sits one pixel left of and above the black Label2, a shadow behind the text.
  EXPECT_EQ(victory.Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(victory.Label2->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(QFontInfo(victory.Label1->font()).family(), "Liberation Sans");
  EXPECT_TRUE(victory.Label1->font().bold());
  EXPECT_TRUE(victory.Button1->isDefault());
  EXPECT_FALSE(victory.Image1->pixmap().isNull());
  // The result texts the program shows all fit the label.
  for (const char* text : {"Computer Wins!", "Player 1 Wins!", "Player 2 Wins!"})
    EXPECT_LE(QFontMetrics(victory.Label1->font()).horizontalAdvance(text), 147) << text;
  // Filled in when shown.
  EXPECT_EQ(victory.Label5->text(), "0");
  // Lets show() run its fill-in without a visible window. Showing also resets the board's
  // MatchSeconds to 0.
  victory.setAttribute(Qt::WA_DontShowOnScreen);
  victory.show();
  EXPECT_EQ(victory.Label5->text(), "1 h 2 min 5 sec");
  EXPECT_EQ(victory.Label6->text(), "41");
  EXPECT_EQ(board.MatchSeconds, 0);
}

// Label1 keeps its left edge at (56, 16) and grows right, staying more than 8 pixels inside the
// window. Label2 follows at (+1, +1) and is drawn in the same font.
TEST_F(Victory, ALongResultGrowsToTheRightWithinTheWindow) {
  TBoard board;
  for (const char* name : {"Christopher", "WWWWWWWWWWWW"}) {
    SCOPED_TRACE(name);
    ui::TVictoryForm victory(MatchResult(TWinner::SideOne, true, name), board, {}, form_.get());
    EXPECT_EQ(victory.Label1->text(), QString(name) + " Wins!");
    EXPECT_EQ(victory.Label1->pos(), QPoint(56, 16));
    EXPECT_LT(victory.Label1->geometry().right(), victory.width() - 8);
    EXPECT_EQ(victory.Label2->geometry(), victory.Label1->geometry().translated(1, 1));
    EXPECT_TRUE(ShowsWholeText(victory.Label1));
    EXPECT_TRUE(ShowsWholeText(victory.Label2));
    EXPECT_EQ(victory.Label1->DrawnFont(), victory.Label2->DrawnFont());
  }
  // An eleven-letter name needs no smaller letters: the label is wider.
  ui::TVictoryForm victory(MatchResult(TWinner::SideOne, true, "Christopher"), board, {},
                           form_.get());
  // Eleven letters fit at full size: the label is at least as wide as the text, and the drawn font
  // equals the set one.
  EXPECT_GE(victory.Label1->width(),
            QFontMetrics(victory.Label1->font()).horizontalAdvance("Christopher Wins!"));
  EXPECT_EQ(victory.Label1->DrawnFont(), victory.Label1->font());
}

// A player called "Computer" wins against Beginner: a win, whatever the
// result's text says.
TEST_F(Victory, AWinIsRecordedByTheOutcome) {
  StartMatch(form_->Beginner1, TLevel::Beginner, 95);
  // B_Played is counted when the match starts, before any goal.
  EXPECT_EQ(Value("B_Played"), 1);
  Score();
  ASSERT_EQ(ui_->Victories.size(), 1u);
  EXPECT_EQ(ui_->Victories[0].Text, "Computer Wins!");
  // The text reads "Computer Wins!", but the blue colour and the recorded win follow the outcome.
  EXPECT_EQ(ui_->Victories[0].Color, QColor(0, 0, 255));
  EXPECT_EQ(ui_->Victories[0].Time, "1 min 35 sec");
  EXPECT_EQ(Value("B_Won"), 1);
  EXPECT_EQ(Value("B_BestTime"), 95);
  EXPECT_EQ(Value("B_BestMatch"), board_->MatchSteps);
  EXPECT_EQ(Value("TotalTime"), 95);
  // MatchSeconds is cleared once recorded, which is why closing the form below adds nothing more
  // to TotalTime.
  EXPECT_EQ(board_->MatchSeconds, 0);
  EXPECT_EQ(CheckPlayerRecord(Reg(), PlayerKeyPath("1")), TRecordState::Sound);
  // Closing adds no second time.
  form_->close();
  EXPECT_EQ(Value("TotalTime"), 95);
}

TEST_F(Victory, TheComputersWinAddsOnlyTheTime) {
  StartMatch(form_->Medium1, TLevel::Medium, 7);
  board_->Ball = {11, 4};
  board_->CurrentPath.Count = 0;
  ClickPoint(12, 4);  // side 1 into its own goal: side 2 wins
  ASSERT_EQ(ui_->Victories.size(), 1u);
  // Only M_Played, counted at the start, and TotalTime change. M_Won and M_BestTime keep their
  // values from creation.
  EXPECT_EQ(Value("M_Played"), 1);
  EXPECT_EQ(Value("M_Won"), 0);
  EXPECT_EQ(Value("M_BestTime"), -1);
  EXPECT_EQ(Value("TotalTime"), 7);
}

TEST_F(Victory, ADamagedStoreRecordsNothingAndEndsTheProgram) {
  StartMatch(form_->Beginner1, TLevel::Beginner, 20);
  // Bob's tag no longer matches his record. Damage in another player's record is enough to block
  // saving Computer's result and end the program.
  ASSERT_TRUE(Reg().WriteInteger(LM, PlayerKeyPath("2"), "B_Won", 4));  // Bob's, by hand
  ui_->Boxes.clear();
  Score();
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text,
            "Windows Registry Integrity Error.\rHigh Score could not be saved. Try to start "
            "application again.");
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  EXPECT_EQ(ui_->Ended, 1);
  EXPECT_EQ(Value("B_Played"), 1);  // counted when the match began
  EXPECT_EQ(Value("B_Won"), 0);
  EXPECT_EQ(Value("TotalTime"), 0);
}

TEST_F(Victory, ARecordWithoutACounterIsReportedAndNothingWritten) {
  StartMatch(form_->Beginner1, TLevel::Beginner, 30);
  // B_BestTime gone, and the tag made to match, so only the read fails.
  ASSERT_TRUE(Reg().DeleteValue(LM, PlayerKeyPath("1"), "B_BestTime"));
  ASSERT_TRUE(Reg().WriteString(LM, PlayerKeyPath("1"), kVerificationValue,
                                PlayerTag(Reg(), "Computer")));
  ui_->Boxes.clear();
  Score();
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  // The box names the missing counter. Unlike a damaged store, the program goes on, and TotalTime
  // and B_Won stay unwritten.
  EXPECT_TRUE(ui_->Boxes[0].Text.contains("B_BestTime")) << ui_->Boxes[0].Text.toStdString();
  EXPECT_EQ(ui_->Boxes[0].Kind, TBeep::Hand);
  EXPECT_FALSE(ui_->Ended);
  EXPECT_EQ(Value("TotalTime"), 0);
  EXPECT_EQ(Value("B_Won"), 0);
}

}  // namespace
}  // namespace gridgoal::test
