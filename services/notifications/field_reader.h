// Reading the typed members of one JSON object of a page's notification options. Every failure
// reason names the member by its path from the options record ("schedule.every.count"), so a
// page learns which member was wrong. Values only; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace tarnwick::notifications {

// "field `<path>`: <reason>".
std::string field_reason(std::string_view path, std::string_view reason);

// Reads members of `object` (which must be a JSON object and outlive the reader). `path` is the
// object's own path, empty for the options record itself.
class FieldReader {
 public:
  FieldReader(const Json& object, std::string path);

  // The member's full path, e.g. "schedule.at.date".
  std::string path_of(std::string_view key) const;
  // The member, or null when the object lacks it.
  const Json* find(std::string_view key) const;

  // A text; absent or null gives nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  // A text that must be present (null is a wrong kind).
  Result<std::string> required_text(std::string_view key) const;
  // true or false; absent gives false, null is a wrong kind.
  Result<bool> flag(std::string_view key) const;
  // An integer from 0 to 255; absent or null gives nothing.
  Result<std::optional<std::uint8_t>> optional_byte(std::string_view key) const;
  // An integer from 0 to 255 that must be present.
  Result<std::uint8_t> required_byte(std::string_view key) const;

 private:
  Error missing(std::string_view key) const;

  const Json& m_object;
  std::string m_path;
};

// Checks a value against a kind, with the reason text of the argument readers.
Result<std::uint8_t> read_byte_value(const Json& value);
Result<std::int32_t> read_i32_value(const Json& value);

}  // namespace tarnwick::notifications
