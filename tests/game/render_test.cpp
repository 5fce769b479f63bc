/*
 * Checks the drawing layer from raster rules up to play. Canvas line, rectangle and ellipse rules
 * and buffer clipping come first, then the static pitch picture pixel by pixel, then the mapping
 * between pixels and grid points. After that it checks how steps are drawn, recoloured when a turn
 * is finished, and erased on undo. The Pitch fixture draws the pitch once into pitch_, which stays
 * as the reference, and works on the copy image_. Its Step and Undo helpers call the drawing
 * routine before the board change, because drawing reads the ball's position from the board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "game/board.h"
#include "game/render.h"

namespace gridgoal {
namespace {

// Short aliases keep the pixel table below narrow.
constexpr TColor Bg = PitchColor;
constexpr TColor Grid = GridColor;
constexpr TColor Mark = MarkingColor;

// Prints a colour as "$" and at least six uppercase hex digits, e.g. 0xFF0000 gives "$FF0000", so
// a failed table entry shows both colours readably; 16 bytes also fit a full 32-bit value.
std::string Hex(TColor c) {
  char s[16];
  std::snprintf(s, sizeof s, "$%06X", c);
  return s;
}

// ------------------------------------------------------------ Raster rules

TEST(Canvas, LinesCoverTheStartButNotTheEnd) {
  TPixelBuffer img(20, 20);
  TCanvas c(img);
  c.PenColor = 7;
  c.Line(2, 3, 8, 3);
  // A line from x 2 to x 8 paints x 2..7: the start pixel is included and the end pixel is not.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(img.Pixel(x, 3), (x >= 2 && x <= 7) ? 7u : 0u) << x;

  TPixelBuffer diag(20, 20);
  TCanvas d(diag);
  d.PenColor = 7;
  d.Line(10, 10, 4, 4);  // drawn backwards
  int count = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (diag.Pixel(x, y)) {
        ++count;
        EXPECT_EQ(x, y);
        EXPECT_GE(x, 5);
        EXPECT_LE(x, 10);
      }
  // Drawn from (10,10) towards (4,4), the pixels run 10 down to 5, six in all: the start is kept
  // and the end is dropped whichever way the line runs.
  EXPECT_EQ(count, 6);

  // A shallow line: one pixel per column, ends on the start and short of the end.
  TPixelBuffer shallow(20, 20);
  TCanvas s(shallow);
  s.PenColor = 7;
  // With dx 10 and dy 4 the line steps along x, so columns 0..9 get exactly one pixel each and
  // column 10 gets none.
  s.Line(0, 0, 10, 4);
  for (int x = 0; x < 10; ++x) {
    int hits = 0;
    for (int y = 0; y < 20; ++y) hits += shallow.Pixel(x, y) != 0;
    EXPECT_EQ(hits, 1) << x;
  }
  EXPECT_EQ(shallow.Pixel(0, 0), 7u);
  EXPECT_EQ(shallow.Pixel(10, 4), 0u);

  TPixelBuffer none(5, 5);
  TCanvas n(none);
  n.PenColor = 7;
  // A zero-length line paints nothing at all, not even its start pixel.
  n.Line(2, 2, 2, 2);
  EXPECT_EQ(none, TPixelBuffer(5, 5));
}

TEST(Canvas, WidePenGrowsRightAndDown) {
  TPixelBuffer img(10, 10);
  TCanvas c(img);
  c.PenColor = 5;
  c.PenWidth = 2;
  c.Line(3, 2, 3, 5);  // thin pixels (3,2)..(3,4)
  // Each thin pixel is stamped as a 2 by 2 block with its top-left on the pixel, so (3,4) adds row
  // 5 and every pixel adds column 4.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(img.Pixel(x, y), (x >= 3 && x <= 4 && y >= 2 && y <= 5) ? 5u : 0u)
          << x << "," << y;
}

TEST(Canvas, RectangleOutlinesWithPenAndFillsWithBrush) {
  TPixelBuffer img(10, 10);
  TCanvas c(img);
  c.PenColor = 1;
  c.BrushColor = 2;
  c.Rectangle(2, 3, 6, 8);  // x 2..5, y 3..7
  // Right and bottom edges are exclusive as with lines; border pixels take the pen colour 1 and
  // inner pixels the brush colour 2, e.g. (5,4) is 1 and (3,4) is 2.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      TColor want = 0;
      if (x >= 2 && x <= 5 && y >= 3 && y <= 7)
        want = (x == 2 || x == 5 || y == 3 || y == 7) ? 1 : 2;
      EXPECT_EQ(img.Pixel(x, y), want) << x << "," << y;
    }
}

TEST(Canvas, BufferClipsOutsideItself) {
  TPixelBuffer img(4, 3);
  // Writes outside the buffer are dropped and reads outside it return 0; the outline check in the
  // ellipse test relies on that zero.
  img.SetPixel(-1, 0, 9);
  img.SetPixel(4, 0, 9);
  img.SetPixel(0, 3, 9);
  EXPECT_EQ(img, TPixelBuffer(4, 3));
  EXPECT_EQ(img.Pixel(-1, -1), 0u);
  EXPECT_EQ(img.Pixel(100, 1), 0u);
  TCanvas c(img);
  c.PenColor = 9;
  c.PenWidth = 2;
  c.Line(-5, 2, 10, 2);  // runs off both ends without harm
  // With width 2 the line on row 2 would also stamp row 3, which lies outside the 3-row buffer and
  // is clipped.
  EXPECT_EQ(img.Pixel(0, 2), 9u);
  EXPECT_EQ(img.Pixel(3, 2), 9u);
}

// The centre circle drawn alone: it fills its box exactly and is symmetric
// about the pixel (116, 161).
TEST(Canvas, EllipseFitsItsBoxAndIsSymmetric) {
  TPixelBuffer img;
  TCanvas c(img);
  c.PenColor = 1;
  c.BrushColor = 2;
  // With exclusive right and bottom edges the box covers x 67..165 and y 112..210, centred on
  // (116,161); hence x mirrors to 232 - x and y to 322 - y.
  c.Ellipse(67, 112, 166, 211);
  int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      const TColor p = img.Pixel(x, y);
      if (!p) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      ASSERT_EQ(img.Pixel(232 - x, y), p) << x << "," << y;
      ASSERT_EQ(img.Pixel(x, 322 - y), p) << x << "," << y;
      // A quarter turn about the centre maps (x,y) to (116 - (y - 161), 161 + (x - 116)); it
      // matches only because the box is 99 pixels both ways.
      ASSERT_EQ(img.Pixel(116 - (y - 161), 161 + (x - 116)), p) << "round: " << x << "," << y;
      // The outline is exactly the inside pixels with a 4-neighbour outside.
      const bool edge = !img.Pixel(x - 1, y) || !img.Pixel(x + 1, y) || !img.Pixel(x, y - 1) ||
                        !img.Pixel(x, y + 1);
      ASSERT_EQ(p, edge ? 1u : 2u) << x << "," << y;
    }
  EXPECT_EQ(minX, 67);
  EXPECT_EQ(maxX, 165);
  EXPECT_EQ(minY, 112);
  EXPECT_EQ(maxY, 210);
  EXPECT_EQ(img.Pixel(116, 161), 2u);
  // The flat at each extreme: 15 pixels, 109..123 on the top row.
  EXPECT_EQ(img.Pixel(109, 112), 1u);
  EXPECT_EQ(img.Pixel(123, 112), 1u);
  // 108 and 124 are empty, so the flat is 15 pixels wide, 116 plus or minus 7.
  EXPECT_EQ(img.Pixel(108, 112), 0u);
  EXPECT_EQ(img.Pixel(124, 112), 0u);
}

// -------------------------------------------------------------------- Pitch

class Pitch : public ::testing::Test {
 protected:
  // The board is seeded with 7 before the new game, so any random choices are the same on every
  // run.
  void SetUp() override {
    board_ = std::make_unique<TBoard>();
    board_->Randomize(7);
    board_->NewGame(TStyle::Standard);
    DrawPitch(pitch_);
    // image_ is the working picture; pitch_ stays untouched as the reference for the pixel and
    // undo checks.
    image_ = pitch_;
  }

  // A human step drawn and applied, as the click handler does.
  void Step(int row, int col) {
    // Must run before HumanStep: the step is drawn from the board's current ball to (row, col),
    // and HumanStep moves the ball.
    DrawStep(image_, *board_, row, col);
    board_->HumanStep(row, col);
  }

  // The undo as the Undo command does it: erase, then take the step back.
  void Undo() {
    const TPath& p = board_->CurrentPath;
    // The point the ball goes back to is the path's head after a single step, otherwise
    // Steps[Count - 1]; it is read before UndoStep changes the path.
    const TPoint previous = p.Count == 1 ? p.Head : p.Steps[p.Count - 1];
    EraseStep(image_, board_->Ball, previous);
    board_->UndoStep();
  }

  // Puts the ball at (row, col) as the start of a fresh turn with no steps. TurnStart is a point
  // in x,y order, so it takes col before row.
  void Place(int row, int col) {
    board_->Ball = {row, col};
    board_->Visited[row][col] = 1;
    board_->TurnStart = {col, row};
    board_->CurrentPath.Count = 0;
  }

  int CountColor(const TPixelBuffer& img, TColor color) const {
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
      for (int x = 0; x < img.Width(); ++x) n += img.Pixel(x, y) == color;
    return n;
  }

  std::unique_ptr<TBoard> board_;
  TPixelBuffer pitch_;
  TPixelBuffer image_;
};

TEST_F(Pitch, PixelsWhereTheyBelong) {
  struct Case {
    int x, y;
    TColor color;
    const char* what;
  };
  // Grid points sit at x = 16 + 25 * col and y = 11 + 25 * row; the frame runs one pixel outside
  // the outer points, at x 15 and 217 and y 35 and 287.
  const Case cases[] = {
      // Field outline (15,35)-(217,287), open at both goal mouths.
      {15, 35, Grid, "frame corner"},
      {217, 287, Grid, "frame corner"},
      {15, 160, Grid, "frame left"},
      {217, 200, Grid, "frame right"},
      {60, 35, Grid, "frame top"},
      {60, 287, Grid, "frame bottom"},
      {14, 100, Bg, "outside the frame"},
      {218, 100, Bg, "outside the frame"},
      {100, 35, Bg, "top mouth open"},
      {100, 287, Bg, "bottom mouth open"},
      // Grid lines through every point of the field.
      {16, 36, Grid, "grid corner"},
      {41, 50, Grid, "grid column 1"},
      {216, 250, Grid, "grid column 8"},
      {30, 61, Grid, "grid row 2"},
      {200, 286, Grid, "grid row 11"},
      {30, 50, Bg, "between grid lines"},
      {100, 100, Bg, "between grid lines"},
      // Bottom goal: two-pixel sides and back, middle line at x = 116.
      {89, 300, Bg, "left of bottom goal"},
      {90, 300, Grid, "bottom goal left side"},
      {91, 300, Grid, "bottom goal left side"},
      {92, 300, Bg, "inside bottom goal"},
      {115, 300, Bg, "inside bottom goal"},
      {116, 300, Grid, "bottom goal middle"},
      {117, 300, Bg, "inside bottom goal"},
      {140, 300, Bg, "inside bottom goal"},
      {141, 300, Grid, "bottom goal right side"},
      {142, 300, Grid, "bottom goal right side"},
      {143, 300, Bg, "right of bottom goal"},
      {100, 310, Bg, "inside bottom goal"},
      {100, 311, Grid, "bottom goal back"},
      {100, 312, Grid, "bottom goal back"},
      {100, 313, Bg, "below bottom goal"},
      // Top goal likewise.
      {89, 20, Bg, "left of top goal"},
      {90, 20, Grid, "top goal left side"},
      {91, 20, Grid, "top goal left side"},
      {92, 20, Bg, "inside top goal"},
      {116, 20, Grid, "top goal middle"},
      {117, 20, Bg, "inside top goal"},
      {141, 20, Grid, "top goal right side"},
      {142, 20, Grid, "top goal right side"},
      {143, 20, Bg, "right of top goal"},
      {100, 9, Bg, "above top goal"},
      {100, 10, Grid, "top goal back"},
      {100, 11, Grid, "top goal back"},
      {100, 12, Bg, "inside top goal"},
      {100, 36, Grid, "top goal line"},
      // Centre circle: extremes at x 67 and 165, y 112 and 210, grid on top.
      {67, 154, Mark, "circle left flat"},
      {67, 168, Mark, "circle left flat"},
      {67, 153, Bg, "outside the circle"},
      {66, 155, Grid, "grid column 2 beside the circle"},
      {165, 155, Mark, "circle right flat"},
      {165, 169, Bg, "outside the circle"},
      {109, 112, Mark, "circle top flat"},
      {123, 112, Mark, "circle top flat"},
      {108, 112, Bg, "outside the circle"},
      {116, 112, Grid, "grid column 4 over the circle"},
      {110, 111, Grid, "grid row 4 above the circle"},
      {109, 210, Mark, "circle bottom flat"},
      {108, 210, Bg, "outside the circle"},
      {72, 140, Mark, "circle outline"},
      {71, 140, Bg, "outside the circle"},
      {73, 140, Bg, "circle inside"},
      {160, 140, Mark, "circle outline"},
      {161, 140, Bg, "outside the circle"},
      // Centre spot (113,158)-(120,165), filled, over the grid.
      {116, 161, Mark, "centre spot"},
      {116, 158, Mark, "centre spot top"},
      {116, 157, Grid, "grid above the spot"},
      {115, 158, Mark, "centre spot top"},
      {114, 158, Bg, "spot corner"},
      {113, 160, Mark, "centre spot left"},
      {113, 159, Bg, "spot corner"},
      {119, 162, Mark, "centre spot right"},
      {117, 164, Mark, "centre spot bottom"},
      {117, 165, Bg, "below the spot"},
      // Halfway line (17..215, 161) over the grid row.
      {16, 161, Grid, "halfway line stops at the side line"},
      {17, 161, Mark, "halfway line"},
      {41, 161, Mark, "halfway line over grid column"},
      {215, 161, Mark, "halfway line"},
      {216, 161, Grid, "halfway line stops at the side line"},
      // Top goal area: row 3 (y 86) from column 2 to 6, columns 2 and 6 down from row 1.
      {65, 86, Grid, "grid row 3 left of the area"},
      {66, 86, Mark, "top area corner"},
      {100, 86, Mark, "top area line"},
      {166, 86, Mark, "top area corner"},
      {167, 86, Grid, "grid row 3 right of the area"},
      {66, 36, Grid, "grid row 1 at the area side"},
      {66, 37, Mark, "top area side"},
      {66, 61, Mark, "top area side over grid row 2"},
      {166, 60, Mark, "top area side"},
      {66, 87, Grid, "grid column 2 below the area"},
      // Bottom goal area: row 9 (y 236), columns 2 and 6 down to row 11.
      {65, 236, Grid, "grid row 9 left of the area"},
      {66, 236, Mark, "bottom area corner"},
      {100, 236, Mark, "bottom area line"},
      {166, 236, Mark, "bottom area corner"},
      {167, 236, Grid, "grid row 9 right of the area"},
      {66, 285, Mark, "bottom area side"},
      {166, 285, Mark, "bottom area side"},
      {66, 286, Grid, "grid row 11 at the area side"},
      {166, 235, Grid, "grid column 6 above the area"},
      // Background elsewhere.
      {0, 0, Bg, "corner"},
      {232, 322, Bg, "corner"},
      {5, 200, Bg, "margin"},
      {200, 300, Bg, "beside the goal"},
  };
  // Compared as hex strings so that a mismatch prints both colours in the same form as the table.
  for (const Case& k : cases)
    EXPECT_EQ(Hex(pitch_.Pixel(k.x, k.y)), Hex(k.color)) << k.what << " (" << k.x << "," << k.y << ")";
}

TEST_F(Pitch, OnlyPitchColoursInsideTheFrameAndGoals) {
  EXPECT_EQ(pitch_.Width(), 233);
  EXPECT_EQ(pitch_.Height(), 323);
  for (int y = 0; y < pitch_.Height(); ++y)
    for (int x = 0; x < pitch_.Width(); ++x) {
      const TColor p = pitch_.Pixel(x, y);
      ASSERT_TRUE(p == Bg || p == Grid || p == Mark) << x << "," << y;
      // The goal boxes span x 90..142, the two-pixel sides included, and y 10..36 or 286..312, so
      // they overlap the frame at the goal lines.
      const bool inFrame = x >= 15 && x <= 217 && y >= 35 && y <= 287;
      const bool inGoal = x >= 90 && x <= 142 && ((y >= 10 && y <= 36) || (y >= 286 && y <= 312));
      if (!inFrame && !inGoal) {
        ASSERT_EQ(p, Bg) << x << "," << y;
      }
    }
}

// ---------------------------------------------------------------- Hit tests

TEST(HitTest, PixelsMapToTheNearestPoint) {
  struct Case {
    int x, y, row, col;
  };
  // Each pixel rounds to the nearest point: (104,149) gives (104 - 16) / 25 = 3.52 and (149 - 11)
  // / 25 = 5.52, so column 4, row 6, while (103,148) gives 3.48 and 5.48, so column 3, row 5.
  const Case cases[] = {
      {116, 161, 6, 4}, {8, 11, 0, 0},     {224, 311, 12, 8}, {28, 48, 1, 0},
      {29, 49, 2, 1},   {104, 149, 6, 4},  {128, 173, 6, 4},  {103, 148, 5, 3},
      {129, 174, 7, 5}, {116, 11, 0, 4},   {116, 311, 12, 4}, {16, 36, 1, 0},
      {216, 286, 11, 8}, {8, 311, 12, 0},  {224, 11, 0, 8},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(RowFromY(k.y), k.row) << k.x << "," << k.y;
    EXPECT_EQ(ColFromX(k.x), k.col) << k.x << "," << k.y;
  }
}

TEST(HitTest, EachPointOwnsTheSquareAroundIt) {
  EXPECT_EQ(PointX(0), 16);
  EXPECT_EQ(PointX(8), 216);
  EXPECT_EQ(PointY(0), 11);
  EXPECT_EQ(PointY(1), 36);
  EXPECT_EQ(PointY(11), 286);
  EXPECT_EQ(PointY(12), 311);
  // Twelve pixels either side belong to a point and 13 to its neighbour; at column 0 and column 8
  // that yields -1 and 9, so the result is not clamped to the grid.
  for (int col = 0; col <= 8; ++col) {
    EXPECT_EQ(ColFromX(PointX(col) - 12), col);
    EXPECT_EQ(ColFromX(PointX(col) + 12), col);
    EXPECT_EQ(ColFromX(PointX(col) - 13), col - 1);
    EXPECT_EQ(ColFromX(PointX(col) + 13), col + 1);
  }
  for (int row = 0; row <= 12; ++row) {
    EXPECT_EQ(RowFromY(PointY(row) - 12), row);
    EXPECT_EQ(RowFromY(PointY(row) + 12), row);
    EXPECT_EQ(RowFromY(PointY(row) - 13), row - 1);
    EXPECT_EQ(RowFromY(PointY(row) + 13), row + 1);
  }
  // The accepted click box 8..224 x 11..311 yields only grid rows and columns.
  for (int x = 8; x <= 224; ++x) {
    ASSERT_GE(ColFromX(x), 0) << x;
    ASSERT_LE(ColFromX(x), 8) << x;
  }
  for (int y = 11; y <= 311; ++y) {
    ASSERT_GE(RowFromY(y), 0) << y;
    ASSERT_LE(RowFromY(y), 12) << y;
  }
}

// -------------------------------------------------------------------- Steps

TEST_F(Pitch, StepIsDrawnTwoPixelsWideInTheMoversStepColour) {
  Step(6, 5);  // side 1, along the halfway line: (116,161) to (141,161)
  EXPECT_EQ(image_.Pixel(116, 161), 0xFF0000u);
  EXPECT_EQ(image_.Pixel(140, 161), 0xFF0000u);
  EXPECT_EQ(image_.Pixel(141, 162), 0xFF0000u);  // the width-2 stamp of the last pixel
  EXPECT_EQ(image_.Pixel(130, 162), 0xFF0000u);
  EXPECT_EQ(image_.Pixel(130, 160), Bg);
  EXPECT_EQ(image_.Pixel(130, 163), Bg);
  EXPECT_EQ(image_.Pixel(141, 161), 0xFF0000u);
  EXPECT_EQ(image_.Pixel(142, 161), Mark);
  // The 25 thin pixels x 116..140, each stamped 2 by 2, cover x 116..141 on rows 161 and 162: 26 *
  // 2 = 52. Rows 160 and 163 stay as they were.
  EXPECT_EQ(CountColor(image_, 0xFF0000u), 26 * 2);

  board_->EndTurn();  // side 2 now, diagonally down-left from (6,5)
  Step(7, 4);         // (141,161) to (116,186)
  EXPECT_EQ(image_.Pixel(130, 172), 0x0000FFu);
  EXPECT_EQ(image_.Pixel(131, 172), 0x0000FFu);
  EXPECT_EQ(image_.Pixel(130, 173), 0x0000FFu);
  // The last drawn pixel, (117,185), stamps only up to (118,186), so (116,186) keeps its grid
  // colour.
  EXPECT_EQ(image_.Pixel(116, 186), Grid) << "the end point itself is not drawn";
}

TEST_F(Pitch, FinishedTurnTurnsIntoTheLineColour) {
  // A bouncing turn off the frame: (2,1) (1,1) (2,0) (2,1) (1,2).
  Place(2, 1);
  const int steps[][2] = {{1, 1}, {2, 0}, {2, 1}, {1, 2}};
  for (const auto& s : steps) Step(s[0], s[1]);
  const int stepPixels = CountColor(image_, 0xFF0000u);
  EXPECT_GT(stepPixels, 0);
  // (1,1) is (41,36) and (2,0) is (16,61); twelve pixels along the diagonal is (29,48).
  EXPECT_EQ(image_.Pixel(29, 48), 0xFF0000u);  // middle of (1,1)-(2,0)
  const TPixelBuffer stepped = image_;

  // Redrawing the finished turn must turn every step-colour pixel into 0x800000 and leave every
  // other pixel as it was.
  RedrawPath(image_, *board_, board_->CurrentPath, board_->TurnStart);
  EXPECT_EQ(CountColor(image_, 0xFF0000u), 0);
  for (int y = 0; y < image_.Height(); ++y)
    for (int x = 0; x < image_.Width(); ++x) {
      const TColor want = stepped.Pixel(x, y) == 0xFF0000u ? 0x800000u : stepped.Pixel(x, y);
      ASSERT_EQ(image_.Pixel(x, y), want) << x << "," << y;
    }

  // Side 2's turn gets side 2's line colour.
  board_->PlayerOneToMove = 0;
  board_->PlayerTwoToMove = 1;
  RedrawPath(image_, *board_, board_->CurrentPath, board_->TurnStart);
  EXPECT_EQ(CountColor(image_, 0x000080u), stepPixels);
}

TEST_F(Pitch, NothingToRedrawWithoutAPath) {
  Step(5, 4);
  const TPixelBuffer stepped = image_;
  // With MoveFound at 0, and likewise with a path of count 0 or -1, RedrawPath must leave the
  // picture as it was.
  board_->MoveFound = 0;
  RedrawPath(image_, *board_, board_->CurrentPath, board_->TurnStart);
  EXPECT_EQ(image_, stepped);

  board_->MoveFound = 1;
  TPath empty{};
  empty.Count = 0;
  RedrawPath(image_, *board_, empty, board_->TurnStart);
  empty.Count = -1;
  RedrawPath(image_, *board_, empty, board_->TurnStart);
  EXPECT_EQ(image_, stepped);
}

// ------------------------------------------------------------------- Undo

// Undoing a step with nothing crossing it, anywhere on the pitch: exactly the
// pixels the step painted become the erase colour (over grid and markings
// alike) and nothing else changes, so no crossing line is ever invented.
TEST_F(Pitch, UndoOfALoneStepLeavesOnlyTheEraseColour) {
  int tried = 0;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) {
      if (!OnBoard(r, c)) continue;
      for (int d = 0; d < 8; ++d) {
        // Every on-board point is tried with every in-bounds neighbour given by the board's
        // Directions table, each drawn on a fresh copy of the pitch.
        const int tr = r + board_->Directions[d].y, tc = c + board_->Directions[d].x;
        if (!OnBoard(tr, tc)) continue;
        image_ = pitch_;
        board_->Ball = {r, c};
        DrawStep(image_, *board_, tr, tc);
        TPixelBuffer expected = pitch_;
        const int w = image_.Width();
        // The flat index i stands for pixel (i % w, i / w); each pixel the step changed is
        // expected in EraseColor.
        for (int i = 0; i < w * image_.Height(); ++i)
          if (image_.Data()[i] != pitch_.Data()[i]) expected.SetPixel(i % w, i / w, EraseColor);
        // EraseStep takes the ball at the step's end in row,col order and the point it came from
        // in x,y order, so c comes before r.
        EraseStep(image_, TBall{tr, tc}, TPoint{c, r});
        ASSERT_TRUE(image_ == expected) << "(" << r << "," << c << ")->(" << tr << "," << tc << ")";
        ++tried;
      }
    }
  EXPECT_GT(tried, 600);
}

TEST_F(Pitch, UndoOfAStraightStepLeavesTheEraseColourOverTheGridLine) {
  Place(5, 1);
  Step(5, 0);  // bounce on the side: undoable; (41,136) to (16,136)
  // TurnEnds of 0 means the bounce kept the turn going, which is what makes the step undoable.
  ASSERT_EQ(board_->TurnEnds, 0);
  Undo();
  EXPECT_EQ(board_->Ball, (TBall{5, 1}));
  // Row 5 lies at y 136, on a grid line: the line and its stamped row 137 become EraseColor rather
  // than grid again, while row 135 keeps its colour.
  EXPECT_EQ(image_.Pixel(30, 136), EraseColor);
  EXPECT_EQ(image_.Pixel(30, 137), EraseColor);
  EXPECT_EQ(image_.Pixel(30, 135), Bg);
  EXPECT_EQ(CountColor(image_, 0xFF0000u), 0);
}

TEST_F(Pitch, UndoOfADiagonalRestoresTheCrossingDiagonal) {
  // Side 2 finished a turn along (5,4)-(6,5); side 1 now crosses it with
  // (6,4)-(5,5) and takes that back.
  board_->PlayerOneToMove = 0;
  board_->PlayerTwoToMove = 1;
  Place(5, 4);
  Step(6, 5);
  RedrawPath(image_, *board_, board_->CurrentPath, board_->TurnStart);
  board_->EndTurn();
  const TPixelBuffer before = image_;

  Place(6, 4);
  board_->Visited[5][5] = 1;  // touched, so the crossing step is undoable
  Step(5, 5);
  ASSERT_EQ(board_->TurnEnds, 0);
  // (129,149) lies on both diagonals: 13 pixels along (116,136)-(141,161) and inside the stamp of
  // (116,161)-(141,136).
  EXPECT_EQ(image_.Pixel(129, 149), 0xFF0000u) << "the crossing step is drawn over it";
  Undo();

  // After the undo each pixel of side 2's finished line must be back, and every other changed
  // pixel must be EraseColor; none may be left in the step colour.
  int restored = 0, erased = 0;
  for (int y = 0; y < image_.Height(); ++y)
    for (int x = 0; x < image_.Width(); ++x) {
      const TColor was = before.Pixel(x, y);
      const TColor now = image_.Pixel(x, y);
      if (was == 0x000080u) {
        ASSERT_EQ(now, 0x000080u) << "crossing diagonal at " << x << "," << y;
        ++restored;
      } else if (now != was) {
        ASSERT_EQ(now, EraseColor) << x << "," << y;
        ++erased;
      }
    }
  EXPECT_EQ(restored, CountColor(before, 0x000080u));
  EXPECT_GT(erased, 40);
  EXPECT_EQ(CountColor(image_, 0xFF0000u), 0);
}

TEST_F(Pitch, UndoRestoresACrossingDiagonalOfTheSameTurn) {
  // Side 1 bounces (3,1)->(2,0)->(2,1)->(3,0): the last step crosses the first.
  Place(3, 1);
  // (2,1) is already touched, so stepping onto it bounces and the turn goes on to the crossing
  // step.
  board_->Visited[2][1] = 1;  // touched by an earlier turn
  Step(2, 0);
  Step(2, 1);
  ASSERT_EQ(board_->TurnEnds, 0);
  Step(3, 0);
  ASSERT_EQ(board_->TurnEnds, 0);
  Undo();
  EXPECT_EQ(board_->Ball, (TBall{2, 1}));
  // The first diagonal, (41,86)-(16,61), is whole again in the step colour.
  for (int k = 0; k < 25; ++k) ASSERT_EQ(image_.Pixel(41 - k, 86 - k), 0xFF0000u) << k;
  // The undone diagonal (41,61)-(16,86) passes (21,81) and (31,71), 20 and 10 pixels along it;
  // both must be EraseColor.
  EXPECT_EQ(image_.Pixel(21, 81), EraseColor) << "the undone diagonal near its end";
  EXPECT_EQ(image_.Pixel(31, 71), EraseColor) << "the undone diagonal beside the crossing";
}

}  // namespace
}  // namespace gridgoal
