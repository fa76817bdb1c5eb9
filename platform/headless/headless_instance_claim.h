// The headless backend's one-copy claim, in memory: one claim per process at a time. A second
// claim_instance() while one is held plays a second start of the program: it hands the holder
// kShowMain and holds nothing. Tests also play other requests with send_instance_request().
#pragma once

#include "shell/platform.h"

namespace tarnwick::headless {

// Hands `request` to the holder of the claim, as a later start would; false when none holds it.
// Any thread.
bool send_instance_request(shell::InstanceRequest request);

}  // namespace tarnwick::headless
