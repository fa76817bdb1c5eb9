// The rule event names follow. Names are written into evaluated scripts, so the host checks
// every name a page gives it.
#pragma once

#include <string_view>

#include "base/result.h"

namespace tarnwick::bridge {

inline constexpr std::string_view kEventNameText =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// Letters and digits of any script, '-', '/', ':' and '_'; the empty name passes. Fails with
// kEventNameText (also on bytes that are not UTF-8).
Result<void> check_event_name(std::string_view name);

}  // namespace tarnwick::bridge
