// The headless backend's start-up failure display: it shows nothing and keeps each text, so a
// test can see what the user would have been shown.
#pragma once

#include <string>
#include <vector>

namespace tarnwick::headless {

// The texts given to shell::show_startup_failure() so far, oldest first. Any thread.
std::vector<std::string> shown_startup_failures();
void clear_shown_startup_failures();

}  // namespace tarnwick::headless
