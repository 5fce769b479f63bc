// libFuzzer target over the player file's reader and its tag check, and the
// code page conversion of its texts. Built and run briefly by scripts/test
// (see README.md to run it longer).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "players/cp1252.h"
#include "records/player_file.h"

using namespace gridgoal;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// What was read writes back and reads again the same, and its name
// converts to the program's text and back.
void CheckRecord(const TPlayerFileRecord& record) {
  const auto bytes = EncodePlayerFile(record);
  Check(bytes && bytes->size() == kPlayerFileSize);
  TPlayerFileError error;
  const auto back = DecodePlayerFile(*bytes, error);
  Check(back && *back == record && error == TPlayerFileError::None);
  const auto ansi = Utf8ToCp1252(Cp1252ToUtf8(record.Name));
  Check(ansi && *ansi == record.Name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TPlayerFileError error = TPlayerFileError::None;
  const auto record = DecodePlayerFile(input, error);
  Check(record.has_value() == (error == TPlayerFileError::None));
  Check((error == TPlayerFileError::Short) == (size < kPlayerFileSize));
  if (record) {
    CheckRecord(*record);
  } else if (size >= kPlayerFileSize && static_cast<uint8_t>(input[0]) <= kNameCapacity &&
             static_cast<uint8_t>(input[51]) <= kPasswordCapacity) {
    // The same fields with the tag they need, where it fits: the reader
    // must take it, whatever the texts and counters hold.
    std::string fixed(input.substr(0, kPlayerFileSize));
    fixed[102] = 0;
    TPlayerFileRecord fields;
    TPlayerFileError ignored;
    if (!DecodePlayerFile(fixed, ignored)) {
      fields.Name = fixed.substr(1, static_cast<uint8_t>(fixed[0]));
      fields.Password = fixed.substr(52, static_cast<uint8_t>(fixed[51]));
      for (size_t i = 0; i < 13; ++i) {
        uint32_t v = 0;
        const size_t at = 304 + 4 * (i == 12 ? 0 : i + 1);
        for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<uint8_t>(fixed[at + b]);
        fields.Counters[i] = static_cast<int32_t>(v);
      }
      fields.Verification = PlayerFileTag(fields);
      if (fields.Verification.size() <= kVerificationCapacity) {
        const auto bytes = EncodePlayerFile(fields);
        Check(bytes.has_value());
        const auto taken = DecodePlayerFile(*bytes, ignored);
        Check(taken && *taken == fields);
        CheckRecord(*taken);
      }
    }
  }
  // Any text: converted to the code page only when valid and writable,
  // and then back to exactly the same.
  if (const auto ansi = Utf8ToCp1252(input)) Check(Cp1252ToUtf8(*ansi) == input);
  return 0;
}
