#include "platform/win32/command_line_quoting.h"

#include <cstddef>

namespace tarnwick::win32 {

std::string quote_windows_argument(std::string_view argument) {
  std::string quoted;
  quoted.reserve(argument.size() + 2);
  quoted += '"';
  std::size_t backslashes = 0;  // the run of backslashes just copied
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      // Backslashes before a quotation mark escape it, so the run is doubled and one more
      // escapes the mark itself; elsewhere they stand for themselves.
      if (c == '"')
        quoted.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    quoted += c;
  }
  // The closing quotation mark follows the last run: double it so it does not escape the mark.
  quoted.append(backslashes, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace tarnwick::win32
