/*
 * Translates between record digits and board steps, and replays records on a board through the
 * calls that play uses, HumanStep and EndTurn. ReplayRecord walks the text with one index and
 * tracks the turn being played and the steps made in it. It checks each character before stepping,
 * so an error stops with the board at the failing step. A separator is only accepted where a turn
 * has just ended. SetUpSearchPosition builds on the replay to leave side 2 to move, with the
 * opening state set as at the computer's first turn.
 */
#include "common/notation.h"

namespace gridgoal {

namespace {

// {dx, dy} per record digit: up, then clockwise.
constexpr TPoint kDigitSteps[8] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                   {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};

bool IsSeparator(char c) { return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A comma is a separator but not space, so trimming leaves a leading or trailing comma in place
// for the separator checks to report.
bool IsSpace(char c) { return c != ',' && IsSeparator(c); }

std::string Quoted(char c) {
  // Printable ASCII is shown quoted; any other byte is shown as two hex digits, so error texts
  // stay readable.
  if (c >= 0x20 && c < 0x7f) return std::string("'") + c + "'";
  static const char* hex = "0123456789abcdef";
  const auto u = static_cast<unsigned char>(c);
  return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

int StepDigit(TPoint from, TPoint to) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  for (int d = 0; d < 8; ++d)
    if (kDigitSteps[d].x == dx && kDigitSteps[d].y == dy) return d;
  return -1;
}

// Masking with 7 keeps every int inside the table, negatives included; for example 9 gives digit 1
// and -1 gives digit 7.
TPoint DigitStep(int digit) { return kDigitSteps[digit & 7]; }

std::string PathDigits(const TPath& path, TPoint start) {
  std::string digits;
  TPoint at = start;
  // The loop also stops at MaxPathSteps, so a Count larger than that never reads past Steps; a
  // step to a non-neighbour is written as '?'.
  for (int k = 1; k <= path.Count && k <= MaxPathSteps; ++k) {
    const int d = StepDigit(at, path.Steps[k]);
    digits.push_back(d < 0 ? '?' : static_cast<char>('0' + d));
    at = path.Steps[k];
  }
  return digits;
}

std::string TRecordError::Text() const {
  return "turn " + std::to_string(Turn) + ", step " + std::to_string(Step) + ": " + Reason;
}

std::optional<TRecordError> ReplayRecord(std::string_view record, TBoard& board,
                                         TReplayResult* result) {
  board.NewGame(TStyle::XP);
  TReplayResult done;
  auto fail = [&](int turn, int step, std::string reason) {
    if (result) *result = done;
    return std::optional<TRecordError>(TRecordError{turn, step, std::move(reason)});
  };

  // Surrounding white space is not part of the record.
  while (!record.empty() && IsSpace(record.front())) record.remove_prefix(1);
  while (!record.empty() && IsSpace(record.back())) record.remove_suffix(1);

  int turn = 1;  // the turn being played
  int step = 0;  // steps made in it so far
  size_t i = 0;
  // The pass is only recognised at index 0. It ends side 1's turn without a step and with 8
  // opening choices, and it counts as turn 1.
  if (!record.empty() && record[0] == '-') {
    // Side 1 passes its first move.
    board.OpeningChoices = 8;
    board.MatchNotStarted = 0;
    board.EndTurn();
    done.Passed = true;
    done.Turns = 1;
    turn = 2;
    i = 1;
  }
  while (i < record.size()) {
    const char c = record[i];
    if (IsSeparator(c)) {
      int commas = 0;
      size_t j = i;
      // The whole run of separators is consumed at once and its commas are counted. So "3, 4"
      // holds one comma and is accepted, while "3,,4" holds two and is refused.
      for (; j < record.size() && IsSeparator(record[j]); ++j) commas += record[j] == ',';
      // A separator reached with steps already made means the turn stopped on a touched point,
      // where it must go on.
      if (step > 0)
        return fail(turn, step, "the turn stops on a touched point (the ball bounces there)");
      if (i == 0) return fail(turn, 1, "the record starts with a separator");
      if (commas > 1) return fail(turn, 1, "empty turn between two commas");
      if (j == record.size()) return fail(turn, 1, "a comma after the last turn");
      i = j;
      continue;
    }
    if (c == '-')
      return fail(turn, step + 1, "'-' (the first-move pass) may only be the very first turn");
    if (c < '0' || c > '7')
      return fail(turn, step + 1, "unexpected " + Quoted(c) + " (steps are the digits 0 to 7)");
    const int digit = c - '0';
    const TPoint d = kDigitSteps[digit];
    const int trow = board.Ball.Row + d.y, tcol = board.Ball.Col + d.x;
    if (!OnBoard(trow, tcol))
      return fail(turn, step + 1, std::string("step ") + c + " leaves the board");
    if (board.Line(board.Ball.Row, board.Ball.Col, trow, tcol))
      return fail(turn, step + 1, std::string("step ") + c + " runs along a line already drawn");
    // Rows 0 and 12 are refused here even when the step is legal, because reaching them would end
    // the match inside the record.
    if (trow == 0 || trow == 12)
      return fail(turn, step + 1,
                  std::string("step ") + c + " enters a goal (the match would be over)");
    board.MatchNotStarted = 0;
    board.HumanStep(trow, tcol);
    ++step;
    // Once the board reports the turn over, it is ended here, so the next digit starts the next
    // turn with step reset to 0.
    if (board.TurnEnds) {
      board.EndTurn();
      done.Turns = turn;
      ++turn;
      step = 0;
    }
    ++i;
  }
  // Text that ends partway through a turn is refused like a separator in the middle of a turn.
  if (step > 0)
    return fail(turn, step, "the turn stops on a touched point (the ball bounces there)");
  if (result) *result = done;
  return std::nullopt;
}

std::optional<TRecordError> SetUpSearchPosition(std::string_view record, TBoard& board,
                                                int openingPick) {
  TReplayResult replay;
  if (auto error = ReplayRecord(record, board, &replay)) return error;
  // The side to move is checked only after a successful replay; the error names the next turn, the
  // one side 1 would play.
  if (!board.PlayerTwoToMove)
    return TRecordError{replay.Turns + 1, 1, "the record leaves side 1 to move (side 2 must be)"};
  board.OpeningPhase = openingPick > 0 ? 1 : 0;
  board.OpeningCounter = 0;
  if (openingPick > 0) board.OpeningPick = static_cast<uint8_t>(openingPick);
  // 8 choices after side 1's pass, else 7, as at a match's first computer turn.
  board.OpeningChoices = replay.Passed ? 8 : 7;
  return std::nullopt;
}

}  // namespace gridgoal
