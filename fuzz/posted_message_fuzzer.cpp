// Feeds arbitrary text to the reader of posted call messages. Its failure text is written into a
// console.error script, which must stay one statement on one line whatever the input.
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/posted_message.h"
#include "bridge/script_escape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick::bridge;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto message = read_posted_message(text);
  if (message) {
    for (const auto& [name, value] : message->headers.fields()) {
      if (!is_valid_header_name(name) || !is_valid_header_value(value))
        __builtin_trap();
    }
    return 0;
  }
  const std::string script = console_error_script(message.error());
  if (script.find('\n') != std::string::npos || script.find('<') != std::string::npos)
    __builtin_trap();
  return 0;
}
