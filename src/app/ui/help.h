// The program's help, opened through the desktop.
#pragma once

#include <QString>

namespace gridgoal::ui {

// The help file beside the running program: <its folder>/Gridgoal.chm.
QString HelpFile();

// Opens the help file through the desktop. Where nothing can show it,
// nothing is shown.
void ShowHelp();

}  // namespace gridgoal::ui
