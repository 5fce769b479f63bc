// The program's help, opened through the desktop.
#pragma once

#include <QString>

namespace gridgoal::ui {

// The help file beside the running program, <its folder>/Gridgoal.chm, and
// the same help as pages, <its folder>/help/index.html.
QString HelpFile();
QString HelpPages();

// Opens the help file through the desktop; where the desktop has no
// program for it, the pages instead; where neither is there, nothing.
void ShowHelp();

}  // namespace gridgoal::ui
