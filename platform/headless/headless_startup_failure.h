// The headless backend's start-up failure display: it has no screen, so it keeps each text and
// writes it to standard error as "shown to the user: <text>", for tests in this process and for
// tests that watch a process end.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::headless {

// The texts given to shell::show_startup_failure() so far, oldest first. Any thread.
std::vector<std::string> shown_startup_failures();
void clear_shown_startup_failures();

}  // namespace tarnwick::headless
