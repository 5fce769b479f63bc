// Store operations run from a window: a store that cannot be used, or a
// record that lacks a value the operation reads, is reported in an error
// box with the store's own message, and the operation has written nothing.
#pragma once

#include <functional>

namespace gridgoal::ui {

// Runs `operation`; false when it failed and the error box was shown.
bool StoreAction(const std::function<void()>& operation);

}  // namespace gridgoal::ui
