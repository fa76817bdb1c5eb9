/*
 * Turns members of a JSON object into typed values, or into a reason that carries the member's
 * path. The FieldReader methods look a member up with find(), settle the absent case themselves,
 * pass the value to a plain value reader and put the path in front of whatever reason comes back.
 * The value readers know nothing of paths, so code that calls them directly has to add the path
 * with field_reason().
 */
#include "services/notifications/field_reader.h"

#include <limits>

#include "bridge/arguments.h"

namespace tarnwick::notifications {
namespace {

constexpr std::string_view kByteKind = "an integer from 0 to 255";
constexpr std::string_view kI32Kind = "a signed 32-bit integer";

// The value when it is a whole number within [low, high]; otherwise the reader's reason.
Result<std::int64_t> read_integer_in(const Json& value, std::int64_t low, std::int64_t high,
                                     std::string_view kind) {
  // Unsigned values are tested first and compared as unsigned. Read as a signed number,
  // 18446744073709551615 would become -1 and pass the 32-bit range. The cast of `high` relies on
  // it not being negative, which holds for both callers.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= static_cast<std::uint64_t>(high))
      return static_cast<std::int64_t>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= low && number <= high)
      return number;
  } else {
    // A number with a fraction, such as 3.5, lands here with texts and null: it is the wrong kind,
    // not a value out of range.
    return fail(bridge::wrong_type_reason(value, kind));
  }
  // Reached by integers outside the range: 256 read as a byte gives "invalid value: 256, expected
  // an integer from 0 to 255".
  return fail("invalid value: " + dump_json(value) + ", expected " + std::string(kind));
}

}  // namespace

std::string field_reason(std::string_view path, std::string_view reason) {
  return "field `" + std::string(path) + "`: " + std::string(reason);
}

Result<std::uint8_t> read_byte_value(const Json& value) {
  auto number = read_integer_in(value, 0, 255, kByteKind);
  if (!number)
    return number.take_error();
  // The range check has already passed, so the narrowing loses nothing.
  return static_cast<std::uint8_t>(*number);
}

Result<std::int32_t> read_i32_value(const Json& value) {
  auto number = read_integer_in(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), kI32Kind);
  if (!number)
    return number.take_error();
  return static_cast<std::int32_t>(*number);
}

FieldReader::FieldReader(const Json& object, std::string path)
    : m_object(object), m_path(std::move(path)) {}

std::string FieldReader::path_of(std::string_view key) const {
  // The empty path of the options record adds no leading dot: "title" stays "title", while "date"
  // under "schedule.at" becomes "schedule.at.date".
  return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

const Json* FieldReader::find(std::string_view key) const {
  auto it = m_object.find(key);
  // Points into the object itself, so the result must not be used after the object is changed or
  // destroyed.
  return it == m_object.end() ? nullptr : &*it;
}

Error FieldReader::missing(std::string_view key) const {
  return fail("missing field `" + path_of(key) + "`");
}

Result<std::optional<std::string>> FieldReader::optional_text(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null())
    return std::optional<std::string>();
  auto text = bridge::read_string_value(*value);
  if (!text)
    return fail(field_reason(path_of(key), text.error()));
  return std::optional<std::string>(std::move(text).value());
}

Result<std::string> FieldReader::required_text(std::string_view key) const {
  const Json* value = find(key);
  // Only an absent member gets the missing-field text; a null goes on to the text reader and fails
  // there with a path and a reason.
  if (value == nullptr)
    return missing(key);
  auto text = bridge::read_string_value(*value);
  if (!text)
    return fail(field_reason(path_of(key), text.error()));
  return text;
}

Result<bool> FieldReader::flag(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr)
    return false;
  auto flag = bridge::read_bool_value(*value);
  if (!flag)
    return fail(field_reason(path_of(key), flag.error()));
  return flag;
}

Result<std::optional<std::uint8_t>> FieldReader::optional_byte(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr || value->is_null())
    return std::optional<std::uint8_t>();
  auto byte = read_byte_value(*value);
  if (!byte)
    return fail(field_reason(path_of(key), byte.error()));
  return std::optional<std::uint8_t>(*byte);
}

Result<std::uint8_t> FieldReader::required_byte(std::string_view key) const {
  const Json* value = find(key);
  if (value == nullptr)
    return missing(key);
  auto byte = read_byte_value(*value);
  if (!byte)
    return fail(field_reason(path_of(key), byte.error()));
  return byte;
}

}  // namespace tarnwick::notifications
