// The faces the windows' fonts are made of, one source file per system
// (window_fonts_posix.cpp, window_fonts_win.cpp): the layouts were designed
// for MS Sans Serif, Arial and Impact, which Windows has; elsewhere free
// faces of the same sizes stand in for them.
#pragma once

#include <QString>

namespace gridgoal::ui {

struct TWindowFaces {
  QString Form;   // the windows' own font (MS Sans Serif 8 point, 11 pixels)
  QString Arial;  // where a window asks for Arial
  QString Title;  // the "Gridgoal 2.11" titles (Impact)
  bool TitleBold; // whether the title face must be made bold to be as heavy
};

const TWindowFaces& WindowFaces();

}  // namespace gridgoal::ui
