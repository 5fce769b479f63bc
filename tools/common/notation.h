// Match records in the notation other paper-soccer programs use: one digit
// per step, 0 = up (toward the top goal, the one side 1 attacks), then
// clockwise: 1 up-right, 2 right, 3 down-right, 4 down, 5 down-left,
// 6 left, 7 up-left. Commas and white space may separate turns (only where
// a turn ends); "-" as the very first turn is side 1's first-move pass.
//
// This digit order is not the search's `Directions` order; the two never
// mix: the searches keep using `Directions`, and these helpers translate.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/board.h"

namespace gridgoal {

// The record digit of a single step, or -1 when the two points are not
// neighbours.
int StepDigit(TPoint from, TPoint to);
// {dx, dy} of a record digit 0..7.
TPoint DigitStep(int digit);

// A path as record digits, starting from `start` ({x = column, y = row}).
// Only Steps[1..Count] are read.
std::string PathDigits(const TPath& path, TPoint start);

// Where and why a record could not be replayed. Turns and steps count from
// 1; the pass counts as a turn.
struct TRecordError {
  int Turn = 0;
  int Step = 0;
  std::string Reason;
  // "turn T, step S: reason"
  std::string Text() const;
};

struct TReplayResult {
  int Turns = 0;         // complete turns replayed, the pass included
  bool Passed = false;   // the record opens with side 1's pass
};

// Starts a new game on `board` and plays `record` on it under the rules.
// The record must be whole turns: every step legal, no step into a goal
// (the match would be over), no turn left hanging on a touched point.
// Whose turn it is afterwards is left to the caller to check. On an error
// the board holds the record played up to the failing step.
std::optional<TRecordError> ReplayRecord(std::string_view record, TBoard& board,
                                         TReplayResult* result = nullptr);

// A position for one search of side 2: the record replayed, side 2 to move
// (else an error naming the turn that side 1 would play), and the opening
// choice off, or with `openingPick` 1..7 in force as at the first computer
// turn of a match (counter 0, 8 choices after a pass, else 7).
std::optional<TRecordError> SetUpSearchPosition(std::string_view record, TBoard& board,
                                                int openingPick = 0);

}  // namespace gridgoal
