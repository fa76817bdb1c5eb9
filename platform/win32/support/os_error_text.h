// The one wording of a failed system call: the system's message for the code (as FormatMessageW
// gives it, line break and trailing blanks removed), " (os error ", the decimal code and ")".
// Win32 error codes and HRESULTs alike (error_text.h fetches the message). No Windows header:
// tested on every build.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnwick::win32 {

// `message` without the line break and blanks the system ends its messages with. Pure.
std::string_view without_trailing_blanks(std::string_view message);

// Pure; any thread. An empty message leaves just the code part, e.g. "(os error 5)".
std::string os_error_text(std::string_view system_message, std::uint32_t code);

}  // namespace tarnwick::win32
