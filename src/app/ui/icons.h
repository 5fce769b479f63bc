// The program's icons, in the program's resources at every size they are
// used (rendered from SVG drawings when the program is built).
#pragma once

#include <QIcon>
#include <QList>
#include <QByteArray>
#include <QPixmap>

namespace gridgoal::ui {

// ImageList1: the command icons by index (0 New, 1 Undo, 2 Opponent,
// 3 scores, 4 Exit, 5 Rename, 6 Delete, 7 Change Password, 8 Select Player,
// 9 Help Topics, 10 file, 11 About).
QList<QIcon> CommandIcons();
// The program's own icon: windows, the desktop entry, the file type.
QIcon ProgramIcon();
// The cup of the scores command, as large as a window's picture wants it.
QPixmap CupPicture(int size);
// The about box's banner, 400 x 100.
QPixmap BannerPicture();
// The program's icon as SVG, for the desktop's icon theme.
QByteArray ProgramIconSvg();

}  // namespace gridgoal::ui
