// The save dialog of the Backup command, one source file per system
// (save_dialog_posix.cpp, save_dialog_win.cpp).
#pragma once

#include <QString>

#include "app/ui/services.h"

namespace gridgoal::ui {

// The file name the user chose, "" when they cancelled.
QString AskSaveFileName(const TSaveRequest& request);

}  // namespace gridgoal::ui
