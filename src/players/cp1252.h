// Text in the Windows ANSI code page 1252, as player files carry it, to and
// from the program's own text (UTF-8); and what a player's name and
// password may hold, so that a player file can always carry them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gridgoal {

// Every byte is a character: the five bytes that code page 1252 leaves
// undefined (81, 8D, 8F, 90, 9D hex) become the control characters of the
// same number, as Windows reads them.
std::string Cp1252ToUtf8(std::string_view text);

// nullopt when `text` is not valid UTF-8 or holds a character that code
// page 1252 cannot write.
std::optional<std::string> Utf8ToCp1252(std::string_view text);

// Whether `text` (UTF-8) holds only characters that code page 1252 writes
// and prints: no control characters, none of the five bytes it leaves
// undefined.
bool IsPrintableCp1252(std::string_view text);

}  // namespace gridgoal
