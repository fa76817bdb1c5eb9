#include "platform/win32/support/os_error_text.h"

namespace tarnwick::win32 {

std::string_view without_trailing_blanks(std::string_view message) {
  while (!message.empty()) {
    const char last = message.back();
    if (last != '\r' && last != '\n' && last != ' ' && last != '\t')
      break;
    message.remove_suffix(1);
  }
  return message;
}

std::string os_error_text(std::string_view system_message, std::uint32_t code) {
  std::string text(without_trailing_blanks(system_message));
  if (!text.empty())
    text += ' ';
  text += "(os error " + std::to_string(code) + ")";
  return text;
}

}  // namespace tarnwick::win32
