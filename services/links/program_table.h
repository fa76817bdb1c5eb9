// The programs a page may name to open a link with (the `with` argument of the open command):
// a fixed table from accepted names to the program name handed to the system.
#pragma once

#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace tarnwick::links {

// The program for a name: the name is lower-cased (Unicode case mapping) and looked up, so
// "Firefox" gives "firefox" and "Google Chrome" gives "google-chrome". Fails with
// "unknown program <name>", the name as given, when the table has no such entry.
Result<std::string> program_for_name(std::string_view name);

// Reads the `with` argument's value: a text naming a program of the table. Fails with the
// argument reader's reason for a value that is not a text.
Result<std::string> read_program_value(const Json& value);

}  // namespace tarnwick::links
