// The text a failed system call is reported with: the system's message for the code (as
// FormatMessageW gives it, line break and trailing blanks removed), " (os error ", the decimal
// code and ")". No Windows header: tested on every build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::win32 {

// Pure; any thread. An empty message leaves just the code part, e.g. " (os error 5)" trimmed to
// "(os error 5)".
std::string os_error_text(std::string_view system_message, std::uint32_t code);

}  // namespace tarnwick::win32
