/*
 * Decodes the name one UTF-8 code point at a time and fails at the first one outside the permitted
 * set.
 */
#include "bridge/event_name.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tarnwick::bridge {

Result<void> check_event_name(std::string_view name) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const std::int64_t length = static_cast<std::int64_t>(name.size());
  std::int64_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT leaves c negative on ill-formed bytes, so that test comes before the character
    // lookup.
    const bool allowed = c >= 0 && (u_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_');
    if (!allowed)
      return fail(std::string(kEventNameText));
  }
  return success();
}

}  // namespace tarnwick::bridge
