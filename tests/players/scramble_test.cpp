/*
 * Tests the scramble routines: ScrambleText in raw and hex form, the padding prefix it leads with,
 * UnscrambleText as its inverse, the bit swap and position XOR helpers, and password encoding
 * built on them. Round trips are run over deterministic byte strings from Bytes at many lengths
 * and seeds. The last test feeds UnscrambleText and DecodePassword bytes no scramble made and
 * bounds only the length of what they return.
 */
#include "players/scramble.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace gridgoal {
namespace {

// Every byte value, in a different order for each seed.
std::string Bytes(size_t length, unsigned seed) {
  std::string s(length, '\0');
  // Each seed shifts the sequence by 31; for example i=0, seed=7 gives byte 217.
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 167 + seed * 31 + (i >> 3)) & 0xFF);
  return s;
}

TEST(ScrambleText, WorkedExamples) {
  struct {
    std::string Text;
    std::string Hex;
  } const cases[] = {
      {"", "05"},
      {"abc", "02911B6D11"},
      {"abcd", "05B11B6D1C"},
      {"1\r\n", "029A75C711"},                   // list tag of the key "1"
      {"1\r\n2\r\n", "039A75618B5A1A33EC"},      // list tag of "1" and "2"
  };
  // The hex length follows the padding: "abc" is prefix 02 plus a padded 4-byte body, 10 digits,
  // and the 6 bytes "1\r\n2\r\n" are prefix 03 plus 8 bytes, 18 digits.
  for (const auto& c : cases) EXPECT_EQ(ScrambleText(c.Text, TScrambleForm::Hex), c.Hex) << c.Text;
}

TEST(ScrambleText, PaddingSetsThePrefixAndIsDroppedAgain) {
  // Lengths 4n, 4n+3, 4n+2, 4n+1 get 0, 1, 2, 3 stars and prefix 5, 2, 3, 4.
  const int prefixes[4] = {5, 4, 3, 2};
  for (size_t length = 0; length < 12; ++length) {
    // Text made only of stars checks that unscrambling drops just the padding stars, not the
    // text's own.
    const std::string text = std::string(length, '*');  // stars of its own
    const std::string raw = ScrambleText(text, TScrambleForm::Raw);
    EXPECT_EQ(static_cast<int>(raw[0]), prefixes[length % 4]) << length;
    // For example, length 5 takes index 1, prefix 4, and size 1 + 8 = 9.
    EXPECT_EQ(raw.size(), 1 + (length + 3) / 4 * 4) << length;
    EXPECT_EQ(UnscrambleText(raw), text) << length;
  }
}

TEST(ScrambleText, HexIsTheRawFormInUpperCaseDigits) {
  for (size_t length = 0; length < 40; ++length) {
    const std::string text = Bytes(length, 7);
    const std::string raw = ScrambleText(text, TScrambleForm::Raw);
    const std::string hex = ScrambleText(text, TScrambleForm::Hex);
    ASSERT_EQ(hex.size(), raw.size() * 2);
    for (size_t i = 0; i < raw.size(); ++i) {
      char expected[3];
      // The cast to unsigned char keeps bytes of 0x80 and above from printing as negative numbers;
      // the buffer of 3 holds two digits and the terminator.
      std::snprintf(expected, sizeof expected, "%02X", static_cast<unsigned char>(raw[i]));
      EXPECT_EQ(hex.substr(2 * i, 2), expected);
    }
  }
}

TEST(ScrambleText, UnscrambleRestoresEveryByteAtEveryLength) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(UnscrambleText(ScrambleText(one, TScrambleForm::Raw)), one) << b;
  }
  for (size_t length = 0; length <= 300; ++length) {
    for (unsigned seed = 0; seed < 3; ++seed) {
      const std::string text = Bytes(length, seed);
      ASSERT_EQ(UnscrambleText(ScrambleText(text, TScrambleForm::Raw)), text) << length << "/" << seed;
    }
  }
}

TEST(ScrambleText, DifferentTextsGiveDifferentTags) {
  // Neighbouring texts: one bit, one byte more, a star more.
  const std::string base = "Ann00-1-100-1-100-1-10";
  for (size_t i = 0; i < base.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string other = base;
      other[i] = static_cast<char>(other[i] ^ (1 << bit));
      EXPECT_NE(ScrambleText(other, TScrambleForm::Hex), ScrambleText(base, TScrambleForm::Hex));
    }
  }
  // The prefix keeps a real trailing star apart from padding: "abc" carries prefix 2 and "abc*"
  // prefix 5.
  EXPECT_NE(ScrambleText("abc", TScrambleForm::Hex), ScrambleText("abc*", TScrambleForm::Hex));
}

TEST(SwapBits, ExchangesExactlyTheTwoBits) {
  struct {
    uint8_t X;
    int A;
    uint8_t Y;
    int B;
    uint8_t NewX;
    uint8_t NewY;
  } const cases[] = {
      {0x80, 1, 0x00, 8, 0x00, 0x01},  // bit 1 is the most significant
      {0x00, 8, 0x80, 1, 0x01, 0x00},
      {0xFF, 3, 0x00, 3, 0xDF, 0x20},
      {0x20, 3, 0x20, 3, 0x20, 0x20},  // equal bits: nothing changes
      {0x5A, 2, 0xA5, 7, 0x1A, 0xA7},
  };
  // Bits count from 1 at the most significant, so bit 3 is mask 0x20. For 0xFF and 0x00, x loses
  // it, becoming 0xDF, and y gains it, becoming 0x20.
  for (const auto& c : cases) {
    uint8_t x = c.X, y = c.Y;
    SwapBits(x, c.A, y, c.B);
    EXPECT_EQ(x, c.NewX);
    EXPECT_EQ(y, c.NewY);
  }
}

TEST(XorByPosition, MasksRepeatEvery32BytesAndUndoThemselves) {
  const std::string zeros(70, '\0');
  // XOR with zero bytes returns the masks themselves, so the checks below read them directly.
  const std::string masks = XorByPosition(zeros);
  const int first[8] = {20, 23, 22, 17, 16, 19, 18, 29};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(static_cast<uint8_t>(masks[i]), first[i]);
  for (size_t i = 32; i < masks.size(); ++i) EXPECT_EQ(masks[i], masks[i - 32]);
  const std::string text = Bytes(100, 3);
  // Applying the same masks twice restores the text.
  EXPECT_EQ(XorByPosition(XorByPosition(text)), text);
}

TEST(PasswordEncoding, DecodeInvertsEncodeForAnyText) {
  for (size_t length = 0; length <= 64; ++length) {
    for (unsigned seed = 0; seed < 4; ++seed) {
      const std::string password = Bytes(length, seed);
      const std::string stored = EncodePassword(password);
      // Raw prefixes 2 to 5 XOR 20 give 22, 23, 16 or 17, so the stored first byte is never zero.
      ASSERT_NE(stored[0], '\0');  // prefix XOR 20
      ASSERT_EQ(static_cast<uint8_t>(stored[0]) ^ 20, static_cast<uint8_t>(ScrambleText(password, TScrambleForm::Raw)[0]));
      ASSERT_EQ(DecodePassword(stored), password) << length << "/" << seed;
    }
  }
}

TEST(UnscrambleText, MalformedInputStaysWithinItsBytes) {
  const std::string cases[] = {
      std::string(),                       // an empty stored password
      std::string("\x05", 1),              // prefix alone
      std::string("\x04", 1),              // would drop more than there is
      std::string("\x00\x01\x02", 3),      // short body, zero prefix
      std::string("\xC8\x01\x02\x03\x04\x05\x06", 7),
      std::string("\x03" "abcdefg", 8),
  };
  for (const std::string& raw : cases) {
    const std::string text = UnscrambleText(raw);
    // Only the length is bounded: at most the bytes after the prefix, and nothing for empty input.
    EXPECT_LE(text.size(), raw.empty() ? 0 : raw.size() - 1);
    EXPECT_EQ(DecodePassword(raw).size() <= raw.size(), true);
  }
}

}  // namespace
}  // namespace gridgoal
