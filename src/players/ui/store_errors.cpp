/*
 * Runs a store operation, turning a TRegistryError into an error box with its message and a false
 * result.
 */
#include "players/ui/store_errors.h"

#include "app/ui/services.h"
#include "players/registry.h"

namespace gridgoal::ui {

bool StoreAction(const std::function<void()>& operation) {
  try {
    operation();
    return true;
  } catch (const TRegistryError& e) {
    ShowMessage(QString::fromStdString(e.what()), TBeep::Hand);
    return false;
  }
}

}  // namespace gridgoal::ui
