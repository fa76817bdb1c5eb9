/*
 * Joins a system message and its error code into one line.
 */
#include "platform/win32/os_error_text.h"

namespace tarnwick::win32 {

std::string os_error_text(std::string_view system_message, std::uint32_t code) {
  // "Access is denied.\r\n" with code 5 becomes "Access is denied. (os error 5)"; a message of
  // blanks alone ends up empty.
  while (!system_message.empty()) {
    const char last = system_message.back();
    if (last != '\r' && last != '\n' && last != ' ' && last != '\t') break;
    system_message.remove_suffix(1);
  }
  std::string text(system_message);
  if (!text.empty()) text += ' ';
  text += "(os error " + std::to_string(code) + ")";
  return text;
}

}  // namespace tarnwick::win32
