#pragma once

// The program's own reversible scrambling routine and the password encoding
// built on it. Everything works on byte strings: every byte value 0 to 255
// may occur in a text, and std::string is used as a plain byte container.

#include <cstdint>
#include <string>

namespace gridgoal {

enum class TScrambleForm {
  Raw,  // prefix byte (2, 3, 4 or 5) followed by the scrambled body
  Hex,  // the raw bytes as upper-case hexadecimal digits, two per byte
};

// Exchanges bit a of x with bit b of y. Bits are numbered 1 (most
// significant) to 8 (least significant); all other bits stay.
void SwapBits(uint8_t& x, int a, uint8_t& y, int b);

// Scrambles a text. The raw form is what UnscrambleText reverses; the hex form
// is what the integrity tags store and compare.
std::string ScrambleText(const std::string& text, TScrambleForm form);

// Exact inverse of ScrambleText in raw form. Input that ScrambleText cannot
// have made (empty, a body that is not a multiple of 4 bytes, an odd prefix)
// still yields some text made only of the given bytes, so a hand-edited
// stored password decodes to something that simply fails to match.
std::string UnscrambleText(const std::string& raw);

// Byte i (counted from 1) XOR ((i AND 31) XOR 21). Its own inverse.
std::string XorByPosition(const std::string& bytes);

// The stored form of a password: raw ScrambleText, then XorByPosition.
std::string EncodePassword(const std::string& plain);
std::string DecodePassword(const std::string& stored);

}  // namespace gridgoal
