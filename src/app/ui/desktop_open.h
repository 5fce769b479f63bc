// Whether the desktop has a program that opens a file, one source file per
// system (desktop_open_posix.cpp, desktop_open_win.cpp).
#pragma once

#include <QString>

namespace gridgoal::ui {

bool DesktopCanOpen(const QString& file);

}  // namespace gridgoal::ui
