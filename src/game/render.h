// Drawing the board into a plain pixel buffer. The window only shows this
// buffer, so every pixel of the pitch and of the steps is decided here and
// can be checked without a display.
//
// Raster rules: a line from A to B covers A and stops one pixel short of B.
// A rectangle or ellipse (x1, y1, x2, y2) covers x1..x2-1 and y1..y2-1, its
// outline drawn with the pen and its inside filled with the brush.
// A pen of width 2 paints, for every pixel (x, y) of the thin line, the
// 2 x 2 square (x..x+1, y..y+1): the width grows to the right and down.
// Lines are Bresenham lines; the board only draws horizontal, vertical and
// 45 degree ones, which come out exact.
// Ellipse: a pixel is inside when its centre (x + 0.5, y + 0.5) lies in the
// ellipse inscribed in the box [x1, x2) x [y1, y2) (boundary included); the
// outline is every inside pixel with a 4-neighbour outside, the rest of the
// inside is the brush. So the ellipse touches all four sides of its box and
// is symmetric: the centre circle (67, 112, 166, 211) spans x 67..165 and
// y 112..210 around the pixel (116, 161).
// Colours are $BBGGRR values (red in the low byte); pixels are stored row
// by row, Width() per row, each with 0xFF in its top byte: in memory the
// bytes of a pixel are red, green, blue and an opaque filler, so a window
// can show the buffer as it is (an RGBX image) without converting it.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "game/board.h"

namespace gridgoal {

// The stored layout is byte order red, green, blue, filler only on a
// little-endian machine.
static_assert(std::endian::native == std::endian::little);

constexpr int BoardWidth = 233;
constexpr int BoardHeight = 323;

// Fixed pitch colours ($BBGGRR).
constexpr TColor PitchColor = 0x005E00;
constexpr TColor GridColor = 0x107100;
constexpr TColor MarkingColor = 0x346980;
constexpr TColor EraseColor = 0x005D50;

class TPixelBuffer {
 public:
  TPixelBuffer(int width = BoardWidth, int height = BoardHeight);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixels outside the buffer read as 0 and ignore writes (clipping).
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);
  // The stored pixels (see the raster rules above for their layout).
  const uint32_t* Data() const { return pixels_.data(); }
  friend bool operator==(const TPixelBuffer&, const TPixelBuffer&) = default;

 private:
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
};

// A pen and brush over a buffer, with the raster rules above.
class TCanvas {
 public:
  explicit TCanvas(TPixelBuffer& buffer) : buffer_(buffer) {}
  TColor PenColor = 0;
  int PenWidth = 1;
  TColor BrushColor = 0xFFFFFF;

  void FillRect(int x1, int y1, int x2, int y2);  // brush only
  void Rectangle(int x1, int y1, int x2, int y2);
  void Ellipse(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  TColor Pixel(int x, int y) const { return buffer_.Pixel(x, y); }

 private:
  void Plot(int x, int y);  // one pen pixel (width-aware)
  TPixelBuffer& buffer_;
};

inline constexpr int PointX(int col) { return 25 * col + 16; }
inline constexpr int PointY(int row) { return 25 * row + 11; }
// Nearest grid column / row of a pixel.
int ColFromX(int x);
int RowFromY(int y);

// The empty pitch.
void DrawPitch(TPixelBuffer& image);

// A step from `from` to `to` in the mover's step colour, width 2.
void DrawStep(TPixelBuffer& image, const TBoard& board, TPoint from, TPoint to);
// The same from the ball to (trow, tcol).
void DrawStep(TPixelBuffer& image, const TBoard& board, int trow, int tcol);

// A finished turn from `start` through path.Steps[1..Count] in the line
// colour of the side that has just moved (the side flags are not yet flipped).
// Draws nothing when MoveFound is 0 or the path is empty.
void RedrawPath(TPixelBuffer& image, const TBoard& board, const TPath& path,
                TPoint start);

// Erases the step between the ball before an undo (b) and the point it
// returns to (q), restoring a crossing diagonal drawn in the same square.
void EraseStep(TPixelBuffer& image, TBall b, TPoint q);

}  // namespace gridgoal
