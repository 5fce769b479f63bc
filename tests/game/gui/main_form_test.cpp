// The main window driven through its real controls in the offscreen platform.
#include <QApplication>
#include <QFontInfo>
#include <QStyle>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include "game/render.h"
#include "app/ui/window_kit.h"
#include "support/gui_fixture.h"

namespace gridgoal::test {
namespace {

using ui::ToQColor;

// Fixture helpers for the main window, driven through its menu actions and clicks.
class MainWindow : public MainFormTest {
 protected:
  void Human() { Trigger(form_->Human1); }
  QString L3() { return form_->Label3->text(); }
  QString L6() { return form_->Label6->text(); }
  // True only when all four commands match the wanted state. They are disabled while a match is
  // under way and enabled again before it starts or after it ends.
  bool MatchLockedEnabled(bool enabled) {
    for (QAction* a : {form_->Opponent1, form_->Delete1, form_->Backup1, form_->SelectPlayer1})
      if (a->isEnabled() != enabled) return false;
    return true;
  }
  // Reads the form's offscreen picture, while ShownPixel reads what the widget actually paints.
  TColor Pixel(int x, int y) { return form_->Image1().Pixel(x, y); }
  // The colour on screen, read from what PaintBox1 shows.
  TColor ShownPixel(int x, int y) {
    const QColor c = form_->PaintBox1->grab().toImage().pixelColor(x, y);
    // Packs the colour with red in the low byte, green in the next and blue in the third. So
    // QColor(0, 0, 255) becomes 0xFF0000.
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
  }
};

TEST_F(MainWindow, StartsWithItsLayoutTextsAndStates) {
  EXPECT_EQ(form_->windowTitle(), "Gridgoal");
  EXPECT_EQ(form_->size(), QSize(237, 404));
  struct Place { QWidget* w; QRect r; };
  // Each rectangle is given as x, y, width, height in the form's coordinates.
  for (const Place& p : {Place{form_->ActionMainMenuBar1, {0, 0, 237, 24}},
                         Place{form_->Bevel2, {0, 24, 237, 9}},
                         Place{form_->Label1, {8, 32, 47, 13}},
                         Place{form_->Label4, {64, 32, 105, 13}},
                         Place{form_->Label3, {176, 32, 50, 13}},
                         Place{form_->Bevel1, {0, 52, 237, 327}},
                         Place{form_->PaintBox1, {2, 54, 233, 323}},
                         Place{form_->Label2, {8, 386, 47, 13}},
                         Place{form_->Label5, {64, 386, 105, 13}},
                         Place{form_->Label6, {176, 386, 50, 13}}})
    EXPECT_EQ(p.w->geometry(), p.r) << p.w->objectName().toStdString();

  EXPECT_EQ(form_->Label1->text(), "Player 2");
  EXPECT_EQ(form_->Label2->text(), "Player 1");
  EXPECT_EQ(form_->Label4->text(), "Blind Opponent");
  EXPECT_EQ(form_->Label5->text(), "Player");
  EXPECT_EQ(L6(), "Your Turn");
  EXPECT_EQ(L3(), "");
  EXPECT_TRUE(form_->Label1->font().bold());
  EXPECT_EQ(form_->Label1->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  EXPECT_EQ(form_->Label3->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_EQ(form_->Label6->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  for (QLabel* label : {form_->Label3, form_->Label6})
    EXPECT_TRUE(label->alignment() & Qt::AlignRight) << label->objectName().toStdString();
  for (QLabel* label : {form_->Label4, static_cast<QLabel*>(form_->Label5)})
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter) << label->objectName().toStdString();
  EXPECT_TRUE(form_->Label2->font().bold());
  EXPECT_EQ(form_->Label2->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  EXPECT_FALSE(form_->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form_->style()->styleHint(QStyle::SH_UnderlineShortcut));

  EXPECT_FALSE(form_->Undo1->isEnabled());
  EXPECT_FALSE(form_->Force1->isEnabled());
  EXPECT_TRUE(form_->New1->isEnabled());
  EXPECT_TRUE(MatchLockedEnabled(true));
  EXPECT_TRUE(form_->XPStyle1->isChecked());
  EXPECT_TRUE(form_->Blind1->isChecked());
  EXPECT_FALSE(form_->Timer1->isActive());
  // With a 1000 ms interval, each tick stands for one second of match time.
  EXPECT_EQ(form_->Timer1->interval(), 1000);
  EXPECT_EQ(form_->MenuLook(), ui::TMenuLook::XP);
  EXPECT_TRUE(form_->MenuAnimation());

  // The empty pitch is what PaintBox1 shows.
  TPixelBuffer pitch;
  DrawPitch(pitch);
  EXPECT_TRUE(form_->Image1() == pitch);
  // The centre point, where the ball starts, is drawn in the marking colour. A corner of the paint
  // box shows the plain pitch colour.
  EXPECT_EQ(ShownPixel(116, 161), MarkingColor);
  EXPECT_EQ(ShownPixel(3, 3), PitchColor);
}

TEST_F(MainWindow, MenusHoldTheCommandsInOrder) {
  auto captions = [](QMenu* menu) {
    QStringList list;
    // Separators are listed as "-" so that their positions are checked along with the captions.
    for (QAction* a : menu->actions()) list << (a->isSeparator() ? "-" : a->text());
    return list;
  };
  QStringList bar;
  for (QAction* a : form_->ActionMainMenuBar1->actions()) bar << a->text();
  EXPECT_EQ(bar, QStringList({"&Game", "&Player", "&Style", "&Help"}));
  EXPECT_EQ(captions(form_->GameMenu),
            QStringList({"&New", "-", "&Undo", "&Force", "&Opponent", "-", "High &Scores", "-",
                         "E&xit"}));
  EXPECT_EQ(captions(form_->OpponentMenu),
            QStringList({"&Human", "-", "&Computer (Blind)", "Computer (&Beginner)",
                         "Computer (&Medium)", "Computer (&Advanced)"}));
  EXPECT_EQ(captions(form_->PlayerMenu),
            QStringList({"&Rename", "&Delete", "&Change Password", "-", "&Backup",
                         "High &Score", "-", "Select &Player"}));
  EXPECT_EQ(captions(form_->StyleMenu),
            QStringList({"&Standard Style", "&XP Style", "&Desert Style"}));
  EXPECT_EQ(captions(form_->HelpMenu), QStringList({"&Help Topics", "-", "&About Gridgoal"}));

  EXPECT_EQ(form_->New1->shortcut(), QKeySequence(Qt::Key_F2));
  EXPECT_EQ(form_->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

  // Icons where the command table gives one, none elsewhere.
  for (QAction* a : {form_->New1, form_->Undo1, form_->Opponent1, form_->HighScores1,
                     form_->FileExit1, form_->Rename1, form_->Delete1, form_->ChangePassword1,
                     form_->HighScore1, form_->SelectPlayer1, form_->HelpTopics1,
                     form_->AboutGridgoal1})
    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
  for (QAction* a : {form_->Force1, form_->Human1, form_->Backup1, form_->XPStyle1})
    EXPECT_TRUE(a->icon().isNull()) << a->objectName().toStdString();
  // Twelve icons are expected, and the loop below requires each one to be distinct and visibly
  // drawn.
  EXPECT_EQ(form_->ImageList1.size(), 12);
  // Every icon is really drawn (an icon of a missing resource, or without
  // the SVG engine, is empty), and no two look the same.
  std::vector<QImage> drawn;
  for (const QIcon& icon : form_->ImageList1) {
    const QImage image = icon.pixmap(16, 16).toImage();
    ASSERT_FALSE(image.isNull());
    // A 16×16 pixmap must have more than 10 pixels with alpha above 128. It is also compared with
    // every icon checked before it.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(opaque, 10) << drawn.size();
    for (const QImage& other : drawn) EXPECT_NE(image, other) << drawn.size();
    drawn.push_back(image);
  }
  EXPECT_FALSE(form_->windowIcon().pixmap(32, 32).isNull());
}

TEST_F(MainWindow, OpponentCommandsSetTheNameAndAdvancedDoesNothing) {
  struct Case { QAction* action; const char* name; };
  for (const Case& c : {Case{form_->Human1, "Human Opponent"},
                        Case{form_->Beginner1, "Beginner Opponent"},
                        Case{form_->Medium1, "Medium Opponent"},
                        Case{form_->Blind1, "Blind Opponent"}}) {
    Trigger(c.action);
    EXPECT_EQ(form_->Label4->text(), c.name);
    EXPECT_TRUE(c.action->isChecked());
  }
  // The loop ended with Blind selected, and choosing Advanced leaves both the name and the checked
  // item on Blind.
  Trigger(form_->Advanced1);
  EXPECT_EQ(form_->Label4->text(), "Blind Opponent");
  EXPECT_TRUE(form_->Blind1->isChecked());
}

TEST_F(MainWindow, IgnoresClicksOutsideTheBoxAndOtherButtons) {
  Human();
  const TPixelBuffer before = form_->Image1();
  // A right click on the ball is ignored, and so are left clicks above, right of, left of and
  // below the board area. The picture, labels and clock stay as they were.
  Click(116, 161, Qt::RightButton);
  Click(116, 10);
  Click(225, 161);
  Click(7, 161);
  Click(116, 312);
  EXPECT_EQ(board_->MatchNotStarted, 1);
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(L3(), "");
  EXPECT_TRUE(form_->Image1() == before);
  EXPECT_FALSE(form_->Timer1->isActive());
}

TEST_F(MainWindow, ClickOnTheBallPassesTheFirstMoveToAHuman) {
  Human();
  // A click on the ball before any step hands the first move to side 2. The clock starts, but no
  // step has been counted yet.
  Click(116, 161);
  EXPECT_EQ(board_->OpeningChoices, 8);
  EXPECT_EQ(board_->MatchNotStarted, 0);
  EXPECT_EQ(board_->PlayerTwoToMove, 1);
  EXPECT_EQ(L3(), "Your Turn");
  EXPECT_EQ(L6(), "");
  EXPECT_TRUE(MatchLockedEnabled(false));
  EXPECT_TRUE(form_->Timer1->isActive());
  EXPECT_EQ(board_->MatchSteps, 0);

  // Side 2 steps; its turn ends and side 1 is invited again.
  ClickPoint(7, 4);
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(L6(), "Your Turn");
  EXPECT_EQ(L3(), "");
  // After the first move a click that matches no step does nothing.
  Click(116, 161);
  ClickPoint(3, 3);
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_EQ(board_->OpeningChoices, 8);
}

TEST_F(MainWindow, FirstStepEndsTheTurnInTheLineColour) {
  Human();
  ClickPoint(5, 4);
  EXPECT_EQ(board_->PlayerTwoToMove, 1);
  EXPECT_EQ(L3(), "Your Turn");
  // Pixel (116, 150) lies on the new line between the centre and (5, 4). Ending the turn takes a
  // 200 ms sleep and leaves nothing to undo.
  EXPECT_EQ(ui_->SleptMs, 200);
  EXPECT_EQ(Pixel(116, 150), board_->PlayerOneLineColor);
  EXPECT_EQ(ShownPixel(116, 150), board_->PlayerOneLineColor);
  EXPECT_FALSE(form_->Undo1->isEnabled());
  EXPECT_EQ(board_->MatchSteps, 1);
}

TEST_F(MainWindow, BouncingTurnAndUndoBackToItsStart) {
  Human();
  ClickPoint(5, 4);  // side 1
  ClickPoint(5, 5);  // side 2
  // Side 1 from (5,5) back onto the touched centre: a bounce.
  ClickPoint(6, 4);
  EXPECT_EQ(board_->PlayerOneToMove, 1);
  EXPECT_TRUE(form_->Undo1->isEnabled());
  EXPECT_EQ(board_->CurrentPath.Count, 1);
  EXPECT_EQ(Pixel(PointX(4) + 12, PointY(6) - 12), board_->PlayerOneStepColor);
  // ... and on along the bottom-left diagonal onto another untouched point
  // would end it; instead, take the bounce back.
  Trigger(form_->Undo1);
  // Undo takes back the line, but (6, 4) stays visited because it was touched before this turn.
  // MatchSteps stays at 3, since Undo does not lower the count.
  EXPECT_EQ(board_->Ball, (TBall{5, 5}));
  EXPECT_FALSE(board_->Line(5, 5, 6, 4));
  EXPECT_EQ(board_->Visited[6][4], 1);
  EXPECT_EQ(board_->MatchSteps, 3);
  EXPECT_FALSE(form_->Undo1->isEnabled());
  EXPECT_EQ(Pixel(PointX(4) + 12, PointY(6) - 12), EraseColor);
  EXPECT_EQ(ShownPixel(PointX(4) + 12, PointY(6) - 12), EraseColor);

  // The same side plays on: the bounce again, then a step that ends the turn.
  ClickPoint(6, 4);
  ClickPoint(7, 4);
  EXPECT_EQ(board_->PlayerTwoToMove, 1);
  EXPECT_EQ(Pixel(PointX(4) + 12, PointY(6) - 12), board_->PlayerOneLineColor);
  EXPECT_EQ(Pixel(PointX(4), PointY(6) + 12), board_->PlayerOneLineColor);
}

TEST_F(MainWindow, GoalsAnnounceTheWinnerInItsColour) {
  struct Case { int dir; const char* text; TColor color; const char* yes3; const char* yes6; };
  // With dir -1, the clicks run from row 5 up to row 1 and then into row 0, which is six steps in
  // all, as the Lines field checks. Scoring into the top goal is credited to Player 1 and scoring
  // into the bottom goal to Player 2. With the packing in ShownPixel, 0xFF0000 is blue and
  // 0x0000FF is red.
  for (const Case& c : {Case{-1, "Player 1 Wins!", 0xFF0000, "", "Yes!"},
                        Case{+1, "Player 2 Wins!", 0x0000FF, "Yes!", ""}}) {
    ui_->Answers.push_back(TAnswer::Yes);
    Trigger(form_->New1);
    ui_->Victories.clear();
    Human();
    QString labelsAtResult;
    // Records the two status labels at the moment the result window opens.
    ui_->OnVictory = [&] { labelsAtResult = L3() + "|" + L6(); };
    for (int row = 6 + c.dir; row != 6 + 6 * c.dir; row += c.dir) ClickPoint(row, 4);
    // SleptMs is reset so that only the sleeps of the scoring step are counted.
    ui_->SleptMs = 0;
    ClickPoint(6 + 6 * c.dir, 4);  // into the goal
    // 200 ms before the turn is redrawn, 200 ms before the result window.
    EXPECT_EQ(ui_->SleptMs, 400);
    EXPECT_EQ(labelsAtResult, QString(c.yes3) + "|" + c.yes6);
    ASSERT_EQ(ui_->Victories.size(), 1u) << c.text;
    EXPECT_EQ(ui_->Victories[0].Text, c.text);
    EXPECT_EQ(ui_->Victories[0].Color, ToQColor(c.color));
    EXPECT_EQ(ui_->Victories[0].Lines, "6");
    EXPECT_EQ(L3(), c.yes3);
    EXPECT_EQ(L6(), c.yes6);
    EXPECT_EQ(board_->GameOver, 1);
    EXPECT_FALSE(form_->Timer1->isActive());
    EXPECT_FALSE(form_->Undo1->isEnabled());
    EXPECT_TRUE(MatchLockedEnabled(true));
    // The board ignores clicks until a new game.
    const TBall ball = board_->Ball;
    // A click one row back toward the centre, in column 3, must leave the ball where it is.
    ClickPoint(ball.Row - c.dir, 3);
    EXPECT_EQ(board_->Ball, ball);
  }
}

TEST_F(MainWindow, NewAsksFirstAndKeepsTheMatchWhenDeclined) {
  Human();
  ClickPoint(5, 4);
  // One clock tick makes MatchSeconds 1, which a declined New must keep.
  form_->Timer1Timer();
  const TPixelBuffer drawn = form_->Image1();

  ui_->Answers.push_back(TAnswer::No);
  Trigger(form_->New1);
  ASSERT_EQ(ui_->Boxes.size(), 1u);
  EXPECT_EQ(ui_->Boxes[0].Text, "Are you sure you want to start a new game?");
  EXPECT_EQ(ui_->Beeps, std::vector<TBeep>{TBeep::Question});
  EXPECT_EQ(board_->MatchSteps, 1);
  EXPECT_EQ(board_->MatchSeconds, 1);
  EXPECT_TRUE(form_->Timer1->isActive());
  EXPECT_EQ(L3(), "Your Turn");
  EXPECT_TRUE(form_->Image1() == drawn);

  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);
  EXPECT_EQ(board_->MatchSteps, 0);
  EXPECT_EQ(board_->MatchSeconds, 0);
  EXPECT_EQ(board_->MatchNotStarted, 1);
  EXPECT_EQ(board_->Ball, (TBall{6, 4}));
  EXPECT_FALSE(form_->Timer1->isActive());
  EXPECT_EQ(L3(), "");
  EXPECT_EQ(L6(), "Your Turn");
  EXPECT_TRUE(MatchLockedEnabled(true));
  TPixelBuffer pitch;
  DrawPitch(pitch);
  EXPECT_TRUE(form_->Image1() == pitch);
  EXPECT_EQ(ShownPixel(116, 150), GridColor);  // the step is gone from the screen too
}

TEST_F(MainWindow, StyleRecoloursTheSidesOnlyBeforeTheFirstStep) {
  Human();
  Trigger(form_->CalmStyle1);
  EXPECT_EQ(form_->MenuLook(), ui::TMenuLook::XP);
  EXPECT_TRUE(form_->MenuAnimation());
  EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
  EXPECT_EQ(form_->CurrentColorMap().HighlightColor, QColor(0xD0, 0xD0, 0xD0));
  // Desert is chosen before the first step, so the sides take its colours. Choosing Standard after
  // the step changes the menu look at once, but the sides keep the desert colours until the next
  // new game.
  const TSideColors desert = StyleColors(TStyle::Desert);
  EXPECT_EQ(board_->PlayerOneLineColor, desert.PlayerOneLine);
  ClickPoint(5, 4);
  EXPECT_EQ(Pixel(116, 150), desert.PlayerOneLine);

  Trigger(form_->StandardStyle1);
  EXPECT_EQ(form_->MenuLook(), ui::TMenuLook::Standard);
  EXPECT_FALSE(form_->MenuAnimation());
  EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
  EXPECT_EQ(form_->CurrentColorMap().UnusedColor, QColor(0xD3, 0xD3, 0xD3));
  EXPECT_EQ(board_->PlayerTwoStepColor, desert.PlayerTwoStep);
  ClickPoint(5, 5);
  EXPECT_EQ(Pixel(PointX(4) + 12, PointY(5)), desert.PlayerTwoLine);

  // The next new game takes the colours of the style now selected.
  ui_->Answers.push_back(TAnswer::Yes);
  Trigger(form_->New1);
  EXPECT_EQ(board_->PlayerOneLineColor, StyleColors(TStyle::Standard).PlayerOneLine);
}

TEST_F(MainWindow, LabelsHoldTheirLongestTextsWithoutClipping) {
  // The measurements below depend on the font, so its family is checked first.
  EXPECT_EQ(QFontInfo(form_->Label4->font()).family(), "FreeSans");
  struct Case { QLabel* label; std::vector<const char*> texts; };
  for (const Case& c :
       {Case{form_->Label1, {"Player 2"}}, Case{form_->Label2, {"Player 1"}},
        Case{form_->Label4,
             {"Human Opponent", "Blind Opponent", "Beginner Opponent", "Medium Opponent"}},
        Case{form_->Label3, {"Your Turn", "Thinking...", "Look!", "Yes!", "I Give Up!", ":("}},
        Case{form_->Label6, {"Your Turn", "Yes!"}}}) {
    const QFontMetrics metrics(c.label->font());
    for (const char* text : c.texts)
      EXPECT_LE(metrics.horizontalAdvance(QString::fromLatin1(text)), c.label->width())
          << c.label->objectName().toStdString() << ": " << text;
  }
}

// Long names may widen Label5, but it must stay on its row and clear of Label2 and Label6. A name
// that fits keeps the designed box.
TEST_F(MainWindow, TheCurrentPlayersNameShowsWholeBetweenItsNeighbours) {
  for (const char* name : {"Christopher", "WWWWWWWWWWWW", "Ann"}) {
    SCOPED_TRACE(name);
    form_->Label5->setText(name);
    EXPECT_TRUE(ShowsWholeText(form_->Label5));
    EXPECT_EQ(form_->Label5->y(), 386);
    // Clear of "Player 1" and of the status at its right.
    EXPECT_GT(form_->Label5->x(), form_->Label2->geometry().right());
    EXPECT_LT(form_->Label5->geometry().right(), form_->Label6->x());
  }
  // A name that fits keeps the designed box, centred.
  form_->Label5->setText("Christopher");
  EXPECT_EQ(form_->Label5->geometry(), QRect(64, 386, 105, 13));
}

TEST_F(MainWindow, AClickOnTheBoxCornerPassesTheFirstMove) {
  Human();
  // A click at (8, 11) passes the first move, just as a click on the ball does.
  Click(8, 11);
  EXPECT_EQ(board_->MatchNotStarted, 0);
  EXPECT_EQ(board_->PlayerTwoToMove, 1);
}

TEST_F(MainWindow, UndoWalksBackThroughSeveralBounces) {
  Human();
  // Side 1 to move with the ball on (2,2), in a match under way.
  board_->Ball = {2, 2};
  board_->Visited[2][2] = 1;
  board_->TurnStart = {2, 2};
  board_->MatchNotStarted = 0;
  // With the ball on (2, 2), both (1, 1) and (2, 0) are bounces, so side 1 keeps the turn and the
  // path holds two steps.
  ClickPoint(1, 1);  // a goal-line point: bounce
  ClickPoint(2, 0);  // a side point: bounce again
  ASSERT_EQ(board_->PlayerOneToMove, 1);
  ASSERT_EQ(board_->CurrentPath.Count, 2);
  // Each Undo removes only the last line. Undo stays enabled until the ball is back on TurnStart,
  // and MatchSteps keeps counting both steps.
  Trigger(form_->Undo1);
  EXPECT_EQ(board_->Ball, (TBall{1, 1}));
  EXPECT_FALSE(board_->Line(1, 1, 2, 0));
  EXPECT_TRUE(board_->Line(2, 2, 1, 1));
  EXPECT_TRUE(form_->Undo1->isEnabled());
  Trigger(form_->Undo1);
  EXPECT_EQ(board_->Ball, (TBall{2, 2}));
  EXPECT_FALSE(board_->Line(2, 2, 1, 1));
  EXPECT_FALSE(form_->Undo1->isEnabled());
  EXPECT_EQ(board_->MatchSteps, 2);
}

TEST_F(MainWindow, ClockCountsWhileTheMatchRuns) {
  Human();
  ClickPoint(5, 4);
  EXPECT_TRUE(form_->Timer1->isActive());
  // Ticks are made by calling the handler directly, one second each, so three calls give 3.
  for (int i = 0; i < 3; ++i) form_->Timer1Timer();
  EXPECT_EQ(board_->MatchSeconds, 3);
}

}  // namespace
}  // namespace gridgoal::test
