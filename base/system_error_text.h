// The text of an operating-system error as the system itself words it, for failures the program
// passes on (a folder that cannot be created, a file that cannot be read). Any thread.
#pragma once

#include <string>
#include <system_error>

namespace tarnwick {

// On Windows, the system's message (FormatMessageW, in the user's language) followed by
// " (os error <code>)"; errors the C library reported as errno values are first matched to the
// Windows error they stand for. Elsewhere the C library's text, e.g. "Permission denied".
std::string system_error_text(const std::error_code& error);

}  // namespace tarnwick
