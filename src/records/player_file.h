// The player file: one profile in a 356-byte record, to carry it to another
// computer. Read and written here byte by byte, little-endian, with the
// texts in code page 1252.
//
//   offset size field
//     0      1  Name length (0..50)        1  50 Name
//    51      1  Password length (0..50)   52  50 Password (stored form)
//   102      1  Verification length       103 200 Verification (0..200)
//   303      1  filler
//   304   13x4  TotalTime, B_Played, B_Won, B_BestMatch, B_BestTime,
//               M_Played, M_Won, M_BestMatch, M_BestTime,
//               A_Played, A_Won, A_BestMatch, A_BestTime (signed)
//
// Only the first "length" bytes of a text area count; the rest of it and
// the filler carry nothing (written as zeros). Bytes after the first 356
// are ignored.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gridgoal {

inline constexpr size_t kPlayerFileSize = 356;
inline constexpr size_t kNameCapacity = 50;
inline constexpr size_t kPasswordCapacity = 50;
inline constexpr size_t kVerificationCapacity = 200;

struct TPlayerFileRecord {
  std::string Name;          // code page 1252 bytes
  std::string Password;      // the stored form, any bytes
  std::string Verification;  // upper-case hexadecimal digits
  // In the order of the tag: B_Played .. A_BestTime, then TotalTime.
  std::array<int32_t, 13> Counters{};
  friend bool operator==(const TPlayerFileRecord&, const TPlayerFileRecord&) = default;
};

// The 356 bytes; nullopt when a text does not fit its field.
std::optional<std::string> EncodePlayerFile(const TPlayerFileRecord& record);

enum class TPlayerFileError {
  None,
  Short,      // fewer than 356 bytes
  Corrupted,  // a length beyond its field, or a tag that does not match
};

// The record in `bytes` (the first 356 of them), checked: its lengths fit
// their fields and its Verification is the tag of its values.
std::optional<TPlayerFileRecord> DecodePlayerFile(std::string_view bytes, TPlayerFileError& error);

// The text the tag is made of: Password, Name, then the counters in
// decimal; and its tag (the hex scramble of it).
std::string PlayerFileTagText(const TPlayerFileRecord& record);
std::string PlayerFileTag(const TPlayerFileRecord& record);

}  // namespace gridgoal
