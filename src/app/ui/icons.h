// The program's own small command icons and window icon, drawn at start.
#pragma once

#include <QIcon>
#include <QList>

namespace gridgoal::ui {

// ImageList1: the command icons by index (0 New, 1 Undo, 2 Opponent,
// 3 scores, 4 Exit, 5 Rename, 6 Delete, 7 Change Password, 8 Select Player,
// 9 Help Topics, 10 file, 11 About).
QList<QIcon> CommandIcons();
QIcon ProgramIcon();

}  // namespace gridgoal::ui
