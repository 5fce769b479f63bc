// A player file to and from the disk, one source file per system
// (player_file_io_posix.cpp, player_file_io_win.cpp). File names are UTF-8
// text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace gridgoal {

// Writes `bytes` to a new file beside `file`, flushes it to the disk and
// puts it in the place of `file`. False, with nothing left behind, on any
// failure. An existing file is replaced as Windows replaces one: only a
// regular file that may be written (a read-only one is refused, whoever we
// are), and the new one keeps its mode; a link is followed to the file it
// names.
bool ReplaceFileWith(const std::string& file, const std::string& bytes);

// The first `size` bytes of a regular file (fewer when it is shorter);
// nullopt when it cannot be opened or read. Anything but a regular file is
// never opened at all: a named pipe with no writer would wait for one for
// ever, and opening a device may do something.
std::optional<std::string> ReadRegularFileStart(const std::string& file, size_t size);

}  // namespace gridgoal
