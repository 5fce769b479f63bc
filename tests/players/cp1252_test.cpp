// Texts in code page 1252, as player files carry them, and what a player's
// name and password may hold.
#include "players/cp1252.h"

#include <gtest/gtest.h>

#include "players/management.h"

namespace gridgoal {
namespace {

TEST(Cp1252, ConvertsBothWaysAndRefusesWhatItCannotWrite) {
  struct Case {
    const char* utf8;
    const char* ansi;
  };
  for (const Case& c : {Case{"Ann", "Ann"}, Case{"Zo\xC3\xAB", "Zo\xEB"},
                        Case{"\xE2\x82\xAC 5", "\x80 5"},                  // the euro sign
                        Case{"\xC5\xA0\xC5\xBD\xC5\x93", "\x8A\x8E\x9C"},  // S, Z with caron, oe
                        Case{"\xC3\xBF", "\xFF"}, Case{"", ""}}) {
    EXPECT_EQ(Utf8ToCp1252(c.utf8), std::optional<std::string>(c.ansi)) << c.utf8;
    EXPECT_EQ(Cp1252ToUtf8(c.ansi), c.utf8) << c.utf8;
  }
  for (const char* bad : {"\xC5\x81ukasz",  // L with stroke: not in the code page
                          "\xE4\xB8\xAD",   // a CJK character
                          "\xC3",           // cut short
                          "\xC0\xAF",       // overlong
                          "\xED\xA0\x80",   // a surrogate
                          "\xFF"})
    EXPECT_FALSE(Utf8ToCp1252(bad)) << bad;
  // Every byte reads as a character and comes back.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), std::optional<std::string>(one)) << b;
  }
}

TEST(PlayerTexts, NamesAndPasswordsHoldWhatAPlayerFileCarries) {
  struct Case {
    const char* text;
    bool printable;
  };
  for (const Case& c : {Case{"Ann", true}, Case{"Zo\xC3\xAB", true},
                        Case{"\xE2\x82\xAC\xC5\xA0\xC5\x93", true},    // euro, S caron, oe
                        Case{"\xC2\xA0x", true},                       // a no-break space
                        Case{"", true}, Case{"\xC5\x81ukasz", false},  // L with stroke
                        Case{"\xE4\xB8\xAD", false},                   // CJK
                        Case{"A\tB", false}, Case{"A\x01", false}, Case{"A\x7F", false},
                        Case{"\xC2\x81", false},  // a byte the code page leaves undefined
                        Case{"\xC3", false}})     // not UTF-8
    EXPECT_EQ(IsPrintableCp1252(c.text), c.printable) << c.text;

  for (const char* blank : {"", " ", "   ", "\xC2\xA0 "}) EXPECT_TRUE(IsBlankName(blank)) << blank;
  for (const char* name : {" a ", "a", ".", "\t"}) EXPECT_FALSE(IsBlankName(name)) << name;

  // A player file holds 50 bytes of stored password: 48 bytes of text.
  std::string euros;
  for (int i = 0; i < 16; ++i) euros += "\xE2\x82\xAC";
  EXPECT_TRUE(PasswordFitsPlayerFile(euros));
  EXPECT_FALSE(PasswordFitsPlayerFile(euros + "\xE2\x82\xAC"));
  EXPECT_TRUE(PasswordFitsPlayerFile(std::string(20, 'p')));
  EXPECT_TRUE(PasswordFitsPlayerFile(std::string(48, 'p')));
  EXPECT_FALSE(PasswordFitsPlayerFile(std::string(49, 'p')));
}

}  // namespace
}  // namespace gridgoal
