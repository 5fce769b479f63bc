#pragma once

#include <cstdint>
#include <string>

namespace gridgoal {

// Seconds as shown for playing times: "1 day 1 h 1 min 1 sec"; -1 (no value
// yet) is "_".
std::string FormatDuration(int32_t seconds);

}  // namespace gridgoal
