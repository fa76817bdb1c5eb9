/*
 * Checks the bytes and sizes that pages send and turns bad input into a text that names the
 * problem. read_byte_array_arg() hands read_byte_array_value() to the generic argument reader, so
 * the value check needs no knowledge of the key; read_u32_header() works on the call's headers
 * instead.
 */
#include "shell/modules/image_arguments.h"

#include <cstdint>
#include <string>

#include "base/json.h"
#include "bridge/arguments.h"
#include "bridge/decimal_id.h"
#include "bridge/endpoint_request_parser.h"

namespace tarnwick::shell {
namespace {

constexpr std::string_view kByte = "a byte (an integer 0 to 255)";

// A number gets "invalid value" and anything else "invalid type": 256 at index 2 gives "invalid
// value: 256 at index 2, expected a byte (an integer 0 to 255)", while a string there is named
// only by its kind.
std::string bad_byte_reason(const bridge::Json& item, std::size_t index) {
  const std::string at = " at index " + std::to_string(index) + ", expected " + std::string(kByte);
  if (item.is_number())
    return "invalid value: " + dump_json(item) + at;
  return "invalid type: " + std::string(json_kind_name(item)) + at;
}

}  // namespace

Result<bridge::Bytes> read_byte_array_value(const bridge::Json& value) {
  // A long array of byte values, packed by the call reader: the bytes are already checked.
  if (value.is_binary())
    return bridge::Bytes(value.get_binary().begin(), value.get_binary().end());
  if (!value.is_array())
    return fail(bridge::wrong_type_reason(value, "a sequence of bytes"));
  bridge::Bytes bytes;
  bytes.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    const bridge::Json& item = value[index];
    // Unsigned and signed integers are each compared in their own type before the cast to one
    // byte; 1.5, -1 and 256 pass neither branch.
    if (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) {
      bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    } else if (item.is_number_integer() && item.get<std::int64_t>() >= 0 &&
               item.get<std::int64_t>() <= 255) {
      bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    } else {
      return fail(bad_byte_reason(item, index));
    }
  }
  return bytes;
}

Result<bridge::Bytes> read_byte_array_arg(const bridge::CommandCall& call, std::string_view key) {
  return bridge::read_arg<bridge::Bytes>(call, key, read_byte_array_value);
}

Result<std::uint32_t> read_u32_header(const bridge::CommandCall& call, std::string_view name) {
  auto value = call.call.headers.get(name);
  if (!value)
    return fail(bridge::missing_header_text(name));
  // The order of the checks decides the text: absent, then not visible ASCII, then not a decimal
  // number.
  if (!bridge::is_visible_ascii(*value))
    return fail(bridge::header_not_text_text(name));
  auto number = bridge::parse_decimal_u32(*value);
  if (!number)
    return fail(bridge::header_not_numeric_text(name));
  return *number;
}

}  // namespace tarnwick::shell
