#include "game/render.h"

#include <cstdlib>
#include <utility>

namespace gridgoal {

namespace {

// Round a / b (b > 0) to the nearest integer. The callers never hit an
// exact half: with b odd, 2a / b is never an odd integer.
int RoundDiv(int a, int b) {
  const int n = 2 * a + b;
  const int d = 2 * b;
  int q = n / d;
  if (n % d != 0 && n < 0) --q;  // floor for negative numerators
  return q;
}

void Normalize(int& x1, int& y1, int& x2, int& y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
}

}  // namespace

// ------------------------------------------------------------ TPixelBuffer

namespace {
constexpr uint32_t kOpaque = 0xFF000000;
}

TPixelBuffer::TPixelBuffer(int width, int height)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kOpaque) {}

TColor TPixelBuffer::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x] & ~kOpaque;
}

void TPixelBuffer::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = (color & ~kOpaque) | kOpaque;
}

// ------------------------------------------------------------------ TCanvas

void TCanvas::Plot(int x, int y) {
  if (PenWidth <= 1) {
    buffer_.SetPixel(x, y, PenColor);
    return;
  }
  for (int dy = 0; dy < PenWidth; ++dy)
    for (int dx = 0; dx < PenWidth; ++dx) buffer_.SetPixel(x + dx, y + dy, PenColor);
}

void TCanvas::FillRect(int x1, int y1, int x2, int y2) {
  Normalize(x1, y1, x2, y2);
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) buffer_.SetPixel(x, y, BrushColor);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  Normalize(x1, y1, x2, y2);
  if (x1 == x2 || y1 == y2) return;
  FillRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  for (int x = x1; x < x2; ++x) {
    Plot(x, y1);
    Plot(x, y2 - 1);
  }
  for (int y = y1; y < y2; ++y) {
    Plot(x1, y);
    Plot(x2 - 1, y);
  }
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Normalize(x1, y1, x2, y2);
  const int64_t w = x2 - x1;
  const int64_t h = y2 - y1;
  if (w == 0 || h == 0) return;
  // Doubled coordinates keep the half-pixel centres whole:
  // (2x + 1 - (x1 + x2)) / w is the pixel centre's offset in semi-axes.
  auto inside = [&](int x, int y) {
    if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
    const int64_t dx = 2 * int64_t{x} + 1 - (x1 + x2);
    const int64_t dy = 2 * int64_t{y} + 1 - (y1 + y2);
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
  };
  auto outline = [&](int x, int y) {
    return !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
  };
  // Brush first, so that a wide pen is not painted over by the inside.
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (inside(x, y) && !outline(x, y)) buffer_.SetPixel(x, y, BrushColor);
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x)
      if (inside(x, y) && outline(x, y)) Plot(x, y);
}

void TCanvas::Line(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1;
  int y = y1;
  while (x != x2 || y != y2) {  // the end pixel itself is not drawn
    Plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// -------------------------------------------------------------- Grid points

int ColFromX(int x) { return RoundDiv(x - 16, 25); }
int RowFromY(int y) { return RoundDiv(y - 36, 25) + 1; }

// -------------------------------------------------------------------- Board

void DrawPitch(TPixelBuffer& image) {
  TCanvas c(image);
  c.PenWidth = 1;

  c.BrushColor = PitchColor;
  c.FillRect(0, 0, image.Width(), image.Height());

  c.PenColor = GridColor;
  c.Rectangle(15, 35, 218, 288);

  c.PenColor = MarkingColor;
  c.Ellipse(67, 112, 166, 211);

  c.PenColor = GridColor;
  for (int i = 0; i <= 8; ++i) c.Line(25 * i + 16, 36, 25 * i + 16, 287);
  for (int i = 0; i <= 10; ++i) c.Line(16, 25 * i + 36, 217, 25 * i + 36);

  // Goal boxes: two rectangles make the sides and back two pixels thick,
  // the third draws the line through the middle column at x = 116.
  c.Rectangle(90, 286, 143, 313);
  c.Rectangle(91, 286, 142, 312);
  c.Rectangle(91, 286, 117, 312);
  c.Rectangle(90, 10, 143, 37);
  c.Rectangle(91, 11, 142, 37);
  c.Rectangle(91, 11, 117, 37);

  c.PenColor = MarkingColor;
  c.BrushColor = MarkingColor;
  c.Ellipse(113, 158, 120, 165);

  c.Line(17, 161, 216, 161);
  c.Line(66, 86, 167, 86);
  c.Line(66, 37, 66, 86);
  c.Line(166, 37, 166, 86);
  c.Line(66, 236, 167, 236);
  c.Line(66, 236, 66, 286);
  c.Line(166, 236, 166, 286);
}

void DrawStep(TPixelBuffer& image, const TBoard& board, TPoint from, TPoint to) {
  TCanvas c(image);
  c.PenColor = board.PlayerOneToMove ? board.PlayerOneStepColor : board.PlayerTwoStepColor;
  c.PenWidth = 2;
  c.Line(PointX(from.x), PointY(from.y), PointX(to.x), PointY(to.y));
}

void DrawStep(TPixelBuffer& image, const TBoard& board, int trow, int tcol) {
  DrawStep(image, board, TPoint{board.Ball.Col, board.Ball.Row}, TPoint{tcol, trow});
}

void RedrawPath(TPixelBuffer& image, const TBoard& board, const TPath& path, TPoint start) {
  if (board.MoveFound == 0 || path.Count <= 0) return;
  TCanvas c(image);
  c.PenColor = board.PlayerOneToMove ? board.PlayerOneLineColor : board.PlayerTwoLineColor;
  c.PenWidth = 2;
  const int count = path.Count < MaxPathSteps ? path.Count : MaxPathSteps;
  TPoint from = start;
  for (int k = 1; k <= count; ++k) {
    const TPoint to = path.Steps[k];
    c.Line(PointX(from.x), PointY(from.y), PointX(to.x), PointY(to.y));
    from = to;
  }
}

void EraseStep(TPixelBuffer& image, TBall b, TPoint q) {
  TCanvas c(image);
  c.PenColor = EraseColor;
  c.PenWidth = 2;
  // One third along the square's other diagonal, read before the erase line
  // can touch it: that diagonal's colour, or the background if none is drawn.
  // (C++ division truncates toward zero, which is the rule wanted here.)
  const int sx = PointX(q.x) + (PointX(b.Col) - PointX(q.x)) / 3;
  const int sy = PointY(b.Row) + (PointY(q.y) - PointY(b.Row)) / 3;
  const TColor s = image.Pixel(sx, sy);

  c.Line(PointX(q.x), PointY(q.y), PointX(b.Col), PointY(b.Row));

  if (q.x != b.Col && q.y != b.Row && s != PitchColor) {
    c.PenColor = s;
    c.Line(PointX(q.x), PointY(b.Row), PointX(b.Col), PointY(q.y));
  }
}

}  // namespace gridgoal
