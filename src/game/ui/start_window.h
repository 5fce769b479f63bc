// The program's choice of its one window.
#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "game/board.h"

namespace gridgoal::ui {

// The install window when the command line holds any argument, otherwise
// the main window on `board`.
std::unique_ptr<QWidget> CreateStartWindow(const QStringList& arguments, TBoard& board);

}  // namespace gridgoal::ui
