/*
 * Converts between code page 1252 bytes and UTF-8 text, one code point per byte. Bytes 80 to 9F
 * hex go through kHigh and the rest pass unchanged; the reverse uses the same lookup. Decoding
 * UTF-8 validates each sequence before mapping it. The printable check reuses that decoding, then
 * rejects control bytes and table entries that map to themselves.
 */
#include "players/cp1252.h"

#include <cstdint>

namespace gridgoal {

namespace {

// Bytes 80 to 9F hex; the rest of the upper half is Latin-1.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t ToUnicode(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b; }

// Values from ToUnicode stay below 10000 hex, so at most three bytes are written; for example E9
// hex gives C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Only the 32 table entries can produce bytes 80 to 9F; a code point in that range that kHigh does
// not list finds no byte.
std::optional<unsigned char> FromUnicode(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  return std::nullopt;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) {
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F;
      extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
      c = lead & 0x07;
      extra = 3;
    } else {
      return std::nullopt;
    }
    // The last continuation byte sits at index i + extra, so that index must lie inside the text.
    if (i + extra >= text.size() && extra > 0) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
      const unsigned char b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      // For example C3 A9: the lead gives 3, then (3 << 6) | 29 gives E9 hex, which FromUnicode
      // maps back to byte E9.
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms and surrogates are not valid UTF-8.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
    const auto b = FromUnicode(c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
    i += 1 + extra;
  }
  return out;
}

bool IsPrintableCp1252(std::string_view text) {
  const auto bytes = Utf8ToCp1252(text);
  if (!bytes) return false;
  for (const char c : *bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool control = b < 0x20 || b == 0x7F;
    // Here ToUnicode(b) == b singles out the kHigh entries that hold their own byte value.
    const bool undefined = b >= 0x80 && b < 0xA0 && ToUnicode(b) == b;
    if (control || undefined) return false;
  }
  return true;
}

}  // namespace gridgoal
