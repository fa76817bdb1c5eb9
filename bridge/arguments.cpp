/*
 * Turns the payload of a command call into typed C++ values. A read function for a named argument
 * passes its key and a single-value reader to read_arg or read_optional_arg, which look the value
 * up through find_arg and then run the reader on it. The readers return a bare reason, and those
 * templates wrap it with invalid_args_text, so key and command are added in one place. Nothing
 * here keeps state between calls.
 */
#include "bridge/arguments.h"

#include <limits>

#include "base/json.h"

namespace tarnwick::bridge {
namespace {

// The value as an unsigned 32-bit integer, when it is an integer in range.
std::optional<std::uint32_t> as_u32(const Json& value) {
  // Tested first because is_number_integer also holds for unsigned values. 4294967295 is accepted
  // here, while 4294967296 falls through to nullopt.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= std::numeric_limits<std::uint32_t>::max())
      return static_cast<std::uint32_t>(number);
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    // The limit is widened to 64 bits for this comparison, so -1 stays negative and is refused.
    if (number >= 0 && number <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(number);
    }
  }
  // Floating-point numbers end here too, even whole ones such as 3.0.
  return std::nullopt;
}

}  // namespace

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string missing_key_reason(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string bytes_payload_reason(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + " expected a value for key " + std::string(key) +
         " but the IPC call used a bytes payload";
}

std::string wrong_type_reason(const Json& found, std::string_view wanted) {
  return "invalid type: " + std::string(json_kind_name(found)) + ", expected " +
         std::string(wanted);
}

Result<const Json*> find_arg(const CommandCall& call, std::string_view key) {
  const auto* payload = std::get_if<Json>(&call.call.body);
  if (payload == nullptr) {
    return fail(invalid_args_text(key, call.command, bytes_payload_reason(call.command, key)));
  }
  // A payload that is not an object counts as lacking the key: read_arg then reports a missing
  // key, and read_optional_arg gives nullopt.
  if (!payload->is_object())
    return static_cast<const Json*>(nullptr);
  auto it = payload->find(key);
  if (it == payload->end())
    return static_cast<const Json*>(nullptr);
  // Points into the call's own payload, so it must not be used after the call is gone or its body
  // has changed.
  return &*it;
}

Result<std::string> read_string_value(const Json& value) {
  if (!value.is_string())
    return fail(wrong_type_reason(value, "a string"));
  return value.get<std::string>();
}

Result<bool> read_bool_value(const Json& value) {
  if (!value.is_boolean())
    return fail(wrong_type_reason(value, "a boolean"));
  return value.get<bool>();
}

Result<std::uint32_t> read_u32_value(const Json& value) {
  if (auto id = as_u32(value))
    return *id;
  // An integer that as_u32 refused is out of range, such as -1, so the text quotes the value; its
  // kind alone would not explain the refusal.
  if (value.is_number_integer()) {
    return fail("invalid value: " + dump_json(value) + ", expected an unsigned 32-bit integer");
  }
  return fail(wrong_type_reason(value, "an unsigned 32-bit integer"));
}

Result<double> read_number_value(const Json& value) {
  // Integers pass as well and are converted, so 3 gives 3.0; very large ones may lose precision.
  if (!value.is_number())
    return fail(wrong_type_reason(value, "a number"));
  return value.get<double>();
}

Result<std::string> read_string_arg(const CommandCall& call, std::string_view key) {
  return read_arg<std::string>(call, key, read_string_value);
}

Result<std::optional<std::string>> read_optional_string_arg(const CommandCall& call,
                                                            std::string_view key) {
  return read_optional_arg<std::string>(call, key, read_string_value);
}

Result<bool> read_bool_arg(const CommandCall& call, std::string_view key) {
  return read_arg<bool>(call, key, read_bool_value);
}

Result<std::optional<bool>> read_optional_bool_arg(const CommandCall& call, std::string_view key) {
  return read_optional_arg<bool>(call, key, read_bool_value);
}

Result<std::uint32_t> read_u32_arg(const CommandCall& call, std::string_view key) {
  return read_arg<std::uint32_t>(call, key, read_u32_value);
}

Result<std::optional<std::uint32_t>> read_optional_u32_arg(const CommandCall& call,
                                                           std::string_view key) {
  return read_optional_arg<std::uint32_t>(call, key, read_u32_value);
}

Result<double> read_number_arg(const CommandCall& call, std::string_view key) {
  return read_arg<double>(call, key, read_number_value);
}

Result<Json> read_json_arg(const CommandCall& call, std::string_view key) {
  // The reader accepts everything and returns a copy, so the result does not depend on the call's
  // lifetime.
  return read_arg<Json>(call, key, [](const Json& value) -> Result<Json> { return value; });
}

Result<Json> read_json_arg_or_null(const CommandCall& call, std::string_view key) {
  auto found = find_arg(call, key);
  if (!found)
    return found.take_error();
  // A caller cannot tell an absent key from an explicit null; a bytes payload still fails above.
  return *found == nullptr ? Json() : **found;
}

}  // namespace tarnwick::bridge
