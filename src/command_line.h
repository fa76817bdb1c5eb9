// The two arguments the program answers without starting: --version and --help. They need no
// display, so they work in a terminal on a machine without a desktop session. The program has
// no other options; every other argument is ignored, as before. Pure function; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnwick::app {

// The text to print and exit with status 0 when the first argument is "--version" or "--help";
// nothing otherwise (the program then starts as usual).
std::optional<std::string> informational_output(std::span<const std::string_view> args);

}  // namespace tarnwick::app
