/*
 * Converts a player file record to and from its fixed 356-byte layout and computes the tag that
 * vouches for it. EncodePlayerFile and DecodePlayerFile share the field offsets and the
 * length-prefixed text helpers. Decoding ends by computing PlayerFileTag over the decoded values
 * and comparing it with the stored Verification.
 */
#include "records/player_file.h"

#include "players/scramble.h"

namespace gridgoal {

namespace {

constexpr size_t kNameAt = 0, kPasswordAt = 51, kVerificationAt = 102, kCountersAt = 304;
// Where each counter of the tag's order lies: TotalTime comes first in the
// file, last in the tag.
constexpr size_t CounterOffset(size_t tagIndex) {
  // Tag index 12 (TotalTime) lies at 304, index 0 (B_Played) at 308 and index 11 (A_BestTime) at
  // 352, so the last counter ends at byte 356.
  return kCountersAt + 4 * (tagIndex == 12 ? 0 : tagIndex + 1);
}

bool PutText(std::string& bytes, size_t at, size_t capacity, const std::string& text) {
  // The capacity check also keeps the length within its single length byte, since no field is
  // longer than 200.
  if (text.size() > capacity) return false;
  bytes[at] = static_cast<char>(text.size());
  bytes.replace(at + 1, text.size(), text);
  return true;
}

std::optional<std::string> GetText(std::string_view bytes, size_t at, size_t capacity) {
  const size_t length = static_cast<unsigned char>(bytes[at]);
  // A length beyond the field would read into the next field, so it is refused.
  if (length > capacity) return std::nullopt;
  return std::string(bytes.substr(at + 1, length));
}

}  // namespace

std::optional<std::string> EncodePlayerFile(const TPlayerFileRecord& record) {
  std::string bytes(kPlayerFileSize, '\0');
  if (!PutText(bytes, kNameAt, kNameCapacity, record.Name) ||
      !PutText(bytes, kPasswordAt, kPasswordCapacity, record.Password) ||
      !PutText(bytes, kVerificationAt, kVerificationCapacity, record.Verification))
    return std::nullopt;
  for (size_t i = 0; i < 13; ++i) {
    // Written in two's complement, low byte first: -1 becomes FF FF FF FF and 258 becomes 02 01 00
    // 00.
    const uint32_t v = static_cast<uint32_t>(record.Counters[i]);
    for (int b = 0; b < 4; ++b) bytes[CounterOffset(i) + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
  }
  return bytes;
}

std::optional<TPlayerFileRecord> DecodePlayerFile(std::string_view bytes, TPlayerFileError& error) {
  if (bytes.size() < kPlayerFileSize) {
    error = TPlayerFileError::Short;
    return std::nullopt;
  }
  // Set before the checks, so each early return below reports Corrupted.
  error = TPlayerFileError::Corrupted;
  TPlayerFileRecord record;
  auto name = GetText(bytes, kNameAt, kNameCapacity);
  auto password = GetText(bytes, kPasswordAt, kPasswordCapacity);
  auto verification = GetText(bytes, kVerificationAt, kVerificationCapacity);
  if (!name || !password || !verification) return std::nullopt;
  record.Name = *name;
  record.Password = *password;
  record.Verification = *verification;
  for (size_t i = 0; i < 13; ++i) {
    uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(bytes[CounterOffset(i) + b]);
    record.Counters[i] = static_cast<int32_t>(v);
  }
  // A record whose values no longer yield its stored Verification is rejected.
  if (PlayerFileTag(record) != record.Verification) return std::nullopt;
  error = TPlayerFileError::None;
  return record;
}

std::string PlayerFileTagText(const TPlayerFileRecord& record) {
  std::string text = record.Password + record.Name;
  for (int32_t counter : record.Counters) text += std::to_string(counter);
  return text;
}

std::string PlayerFileTag(const TPlayerFileRecord& record) {
  return ScrambleText(PlayerFileTagText(record), TScrambleForm::Hex);
}

}  // namespace gridgoal
