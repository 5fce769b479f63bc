/*
 * Chooses the program's start window from the given arguments and hands ownership to the caller.
 */
#include "game/ui/start_window.h"

#include "game/ui/main_form.h"
#include "records/ui/install_form.h"

namespace gridgoal::ui {

std::unique_ptr<QWidget> CreateStartWindow(const QStringList& arguments, TBoard& board) {
  // Any argument at all, whatever its text, selects the install form.
  if (!arguments.isEmpty()) return std::make_unique<TInstallForm>(arguments);
  return std::make_unique<TMainForm>(board);
}

}  // namespace gridgoal::ui
