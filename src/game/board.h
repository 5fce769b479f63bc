// The board: the one game state that the match, the drawing and the
// computer opponents all work on in place. Fixed-size arrays only, so a
// search can test and set segments by direct indexing and copy a whole
// path with one block copy; nothing here allocates during play.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>

namespace gridgoal {

constexpr int Rows = 13;      // rows 0..12, top to bottom; 0 and 12 are goals
constexpr int Cols = 9;       // columns 0..8, left to right
constexpr int MaxPathSteps = 2048;

// A grid point stored as a pair: x = column, y = row.
struct TPoint {
  int32_t x;
  int32_t y;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// The ball alone is stored row first.
struct TBall {
  int32_t Row;
  int32_t Col;
  friend bool operator==(const TBall&, const TBall&) = default;
};

// A path as the match plays it and the opponents fill it: Steps[1..Count]
// are the points reached; Steps[0] is never a step (the Medium level keeps
// its score there). Always copied whole.
struct TPath {
  TPoint Head;
  TPoint Steps[MaxPathSteps + 1];
  int32_t Count;
};
static_assert(sizeof(TPath) == 16404, "TPath must keep its fixed layout");

using TColor = uint32_t;  // $BBGGRR, as the colour tables write them

enum class TStyle { Standard, XP, Desert };

struct TSideColors {
  TColor PlayerOneLine, PlayerOneStep, PlayerTwoLine, PlayerTwoStep;
};
TSideColors StyleColors(TStyle style);

constexpr int LinesSize = Rows * Cols * Rows * Cols;  // 13,689 bytes
static_assert(LinesSize == 13689);

inline constexpr int LineIndex(int row1, int col1, int row2, int col2) {
  return row1 * 1053 + col1 * 117 + row2 * 9 + col2;
}

// The eight steps {dx, dy} in the order every search tries them (dy = -1 is
// up); NewGame loads them into Directions[0..7].
inline constexpr TPoint kStandardDirections[8] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

inline constexpr bool IsGoalColumn(int col) { return col >= 3 && col <= 5; }

// Rows 1..11 over all columns, rows 0 and 12 only at the goal columns.
inline constexpr bool OnBoard(int row, int col) {
  if (col < 0 || col > 8) return false;
  if (row >= 1 && row <= 11) return true;
  return (row == 0 || row == 12) && IsGoalColumn(col);
}

// A match flag that the computer's thread and the user-interface thread
// both touch. The turn protocol orders who acts on it (the hand-off
// synchronises the two threads); the flag itself only has to be free of
// data races, so every access is a relaxed atomic one, which costs no more
// than a plain byte on the searches' hot path.
class TFlag {
 public:
  constexpr TFlag(uint8_t value = 0) noexcept : value_(value) {}
  TFlag(const TFlag& other) noexcept : value_(other) {}
  TFlag& operator=(const TFlag& other) noexcept { return *this = static_cast<uint8_t>(other); }
  TFlag& operator=(uint8_t value) noexcept {
    value_.store(value, std::memory_order_relaxed);
    return *this;
  }
  operator uint8_t() const noexcept { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint8_t> value_;
};

class TBoard {
 public:
  TBoard();

  uint8_t Visited[Rows][Cols];
  uint8_t Lines[LinesSize];  // [row1][col1][row2][col2], flat
  TBall Ball;
  TPoint Directions[9];      // {dx, dy}; entry 8 is scratch for a click
  TPath CurrentPath;
  TPath ComputerPath;
  TPoint TurnStart;

  // Flags that the computer's thread writes or that are read while it runs.
  TFlag GameOver;
  uint8_t TurnEnds;
  TFlag MoveFound;
  TFlag PlayerOneToMove;
  TFlag PlayerTwoToMove;
  uint8_t MatchNotStarted;
  TFlag ForceMove;

  int32_t MatchSteps;
  int32_t MatchSeconds;

  int32_t OpeningChoices;
  uint8_t OpeningPick;
  uint8_t OpeningCounter;
  uint8_t OpeningPhase;

  uint8_t PathMarksTemplate[Rows][Cols];

  TColor PlayerOneLineColor;
  TColor PlayerOneStepColor;
  TColor PlayerTwoLineColor;
  TColor PlayerTwoStepColor;

  // Seeds the opening pick's generator (the clock at window creation;
  // tests pass fixed seeds).
  void Randomize(uint64_t seed);

  // Clears Visited, Lines and PathMarksTemplate and lays the frame.
  void ResetBoard();

  // Starts a new match: every match variable to its starting value and the
  // side colours from the given style. Drawing the pitch and stopping the
  // clock are the caller's part.
  void NewGame(TStyle style);

  void SetSideColors(TStyle style);

  bool Line(int row1, int col1, int row2, int col2) const {
    return Lines[LineIndex(row1, col1, row2, col2)] != 0;
  }
  // Sets or clears both orders of a segment together.
  void SetLine(int row1, int col1, int row2, int col2, uint8_t value) {
    Lines[LineIndex(row1, col1, row2, col2)] = value;
    Lines[LineIndex(row2, col2, row1, col1)] = value;
  }

  // May the ball step from (row, col) along Directions[d]?
  bool LegalStep(int row, int col, int d) const;
  // The same test for an explicit target next to (row, col).
  bool LegalStepTo(int row, int col, int trow, int tcol) const;

  // The human step from Ball to the neighbouring point (trow, tcol), which
  // the caller has found legal. Sets GameOver on a goal point.
  void HumanStep(int trow, int tcol);

  // Takes back the last step of the turn in progress (CurrentPath.Count > 0).
  void UndoStep();

  // Ends the turn of the side that has just moved.
  void EndTurn();

  // Plays a whole opponent path (at most MaxPathSteps steps): MatchSteps
  // grows by its Count, each step sets its line and moves the ball, and the
  // end point is touched. `afterStep`, when given, runs after each step
  // with the step's two points (the match animates the move there).
  void ApplyPath(const TPath& path,
                 const std::function<void(TPoint from, TPoint to)>& afterStep = {});

 private:
  std::mt19937 Rng;
};

}  // namespace gridgoal
