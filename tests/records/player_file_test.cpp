// The player file's bytes, read and written without the store.
#include "records/player_file.h"

#include <gtest/gtest.h>

#include "players/scramble.h"

namespace gridgoal {
namespace {

// A file written by hand from the field table: name "Ann", password bytes
// 01 02 03, the tag of those values, counters 1..13 in the file's order
// (TotalTime first), every unused byte 0xEE to show that it counts for
// nothing.
std::string HandMadeFile(std::string tag) {
  std::string b(kPlayerFileSize, '\xEE');
  b[0] = 3;
  b.replace(1, 3, "Ann");
  b[51] = 3;
  b.replace(52, 3, "\x01\x02\x03");
  b[102] = static_cast<char>(tag.size());
  b.replace(103, tag.size(), tag);
  for (int i = 0; i < 13; ++i) {
    const uint32_t v = i == 3 ? 0xFFFFFFFFu : static_cast<uint32_t>(i + 1);  // B_BestMatch -1
    for (int k = 0; k < 4; ++k) b[304 + 4 * i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
  }
  return b;
}

// TotalTime is 1 in the file, B_Played 2, ..., A_BestTime 13; in the tag
// TotalTime comes last, and B_BestMatch is -1.
const std::string kTagText = std::string("\x01\x02\x03") + "Ann" + "23-15678910111213" + "1";

TEST(PlayerFile, ReadsTheFieldsWhereTheTableSays) {
  const std::string tag = ScrambleText(kTagText, TScrambleForm::Hex);
  TPlayerFileError error;
  const auto record = DecodePlayerFile(HandMadeFile(tag), error);
  ASSERT_TRUE(record) << static_cast<int>(error);
  EXPECT_EQ(record->Name, "Ann");
  EXPECT_EQ(record->Password, "\x01\x02\x03");
  EXPECT_EQ(record->Verification, tag);
  EXPECT_EQ(record->Counters, (std::array<int32_t, 13>{2, 3, -1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1}));
  EXPECT_EQ(PlayerFileTagText(*record), kTagText);

  // Written back: the same fields, zeros where nothing counts.
  const auto bytes = EncodePlayerFile(*record);
  ASSERT_TRUE(bytes);
  ASSERT_EQ(bytes->size(), 356u);
  std::string expected = HandMadeFile(tag);
  for (size_t i = 0; i < expected.size(); ++i) {
    const bool unused = (i >= 4 && i < 51) || (i >= 55 && i < 102) ||
                        (i >= 103 + tag.size() && i < 304);
    if (unused) expected[i] = '\0';
  }
  EXPECT_EQ(*bytes, expected);
}

TEST(PlayerFile, OnlyTheCountedBytesMatter) {
  const std::string tag = ScrambleText(kTagText, TScrambleForm::Hex);
  std::string file = HandMadeFile(tag);
  TPlayerFileError error;
  for (size_t at : {10u, 60u, 250u, 303u}) file[at] = '\x5A';  // padding and filler
  file += "extra bytes after the record";
  const auto record = DecodePlayerFile(file, error);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Name, "Ann");
}

TEST(PlayerFile, RefusesShortFilesBadLengthsAndWrongTags) {
  const std::string good = HandMadeFile(ScrambleText(kTagText, TScrambleForm::Hex));
  struct Case {
    const char* what;
    std::string bytes;
    TPlayerFileError error;
  };
  std::vector<Case> cases = {
      {"empty", "", TPlayerFileError::Short},
      {"one byte short", good.substr(0, 355), TPlayerFileError::Short},
      {"name length 51", good, TPlayerFileError::Corrupted},
      {"password length 200", good, TPlayerFileError::Corrupted},
      {"tag length 201", good, TPlayerFileError::Corrupted},
      {"a counter changed", good, TPlayerFileError::Corrupted},
      {"the name changed", good, TPlayerFileError::Corrupted},
  };
  cases[2].bytes[0] = 51;
  cases[3].bytes[51] = static_cast<char>(200);
  cases[4].bytes[102] = static_cast<char>(201);
  cases[5].bytes[320] ^= 1;
  cases[6].bytes[1] = 'B';
  for (const Case& c : cases) {
    TPlayerFileError error = TPlayerFileError::None;
    EXPECT_FALSE(DecodePlayerFile(c.bytes, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(PlayerFile, RoundTripsAndRefusesTextsBeyondTheirFields) {
  TPlayerFileRecord record;
  record.Name = std::string(50, 'n');
  record.Password = std::string(50, '\0');
  record.Counters = {0, 0, -1, -1, 0, 0, -1, -1, 0, 0, -1, -1, 2147483647};
  record.Verification = PlayerFileTag(record);
  ASSERT_GT(record.Verification.size(), 200u);  // too long for the file...
  EXPECT_FALSE(EncodePlayerFile(record));                    // ...so it is refused
  record.Name = "Zo\xEB";  // code page 1252
  record.Password = EncodePassword("secret");
  record.Verification = PlayerFileTag(record);
  const auto bytes = EncodePlayerFile(record);
  ASSERT_TRUE(bytes);
  TPlayerFileError error;
  const auto back = DecodePlayerFile(*bytes, error);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, record);
  for (auto [field, length] : {std::pair{&TPlayerFileRecord::Name, 51},
                               std::pair{&TPlayerFileRecord::Password, 51}}) {
    TPlayerFileRecord big = record;
    big.*field = std::string(length, 'x');
    EXPECT_FALSE(EncodePlayerFile(big));
  }
}

}  // namespace
}  // namespace gridgoal
