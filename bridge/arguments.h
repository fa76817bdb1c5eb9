// Reading a command's named arguments from the call's payload, with the texts a page receives
// when an argument is missing or malformed:
//   "invalid args `<key>` for command `<name>`: <reason>".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/service.h"

namespace tarnwick::bridge {

std::string invalid_args_text(std::string_view key, std::string_view command,
                              std::string_view reason);
// Reasons: "command <name> missing required key <key>" and "command <name> expected a value for
// key <key> but the IPC call used a bytes payload".
std::string missing_key_reason(std::string_view command, std::string_view key);
std::string bytes_payload_reason(std::string_view command, std::string_view key);
// The reader's text for a value of the wrong kind: "invalid type: <found>, expected <wanted>".
std::string wrong_type_reason(const Json& found, std::string_view wanted);

// Turns one JSON value into an argument, or fails with the reason.
template <typename T>
using ArgumentReader = std::function<Result<T>(const Json&)>;

// The value under the key, or null when the payload lacks it; fails (with the full
// invalid-args text) only on a bytes payload.
Result<const Json*> find_arg(const CommandCall& call, std::string_view key);

// A required argument read by `reader`; every failure carries the full invalid-args text.
template <typename T>
Result<T> read_arg(const CommandCall& call, std::string_view key, const ArgumentReader<T>& reader) {
  auto found = find_arg(call, key);
  if (!found)
    return found.take_error();
  if (*found == nullptr) {
    return fail(invalid_args_text(key, call.command, missing_key_reason(call.command, key)));
  }
  auto value = reader(**found);
  if (!value)
    return fail(invalid_args_text(key, call.command, value.error()));
  return value;
}

// An optional argument: absent or null gives nullopt.
template <typename T>
Result<std::optional<T>> read_optional_arg(const CommandCall& call, std::string_view key,
                                           const ArgumentReader<T>& reader) {
  auto found = find_arg(call, key);
  if (!found)
    return found.take_error();
  if (*found == nullptr || (*found)->is_null())
    return std::optional<T>();
  auto value = reader(**found);
  if (!value)
    return fail(invalid_args_text(key, call.command, value.error()));
  return std::optional<T>(std::move(value).value());
}

// Readers of single values.
Result<std::string> read_string_value(const Json& value);
Result<bool> read_bool_value(const Json& value);
Result<std::uint32_t> read_u32_value(const Json& value);
Result<double> read_number_value(const Json& value);

Result<std::string> read_string_arg(const CommandCall& call, std::string_view key);
Result<std::optional<std::string>> read_optional_string_arg(const CommandCall& call,
                                                            std::string_view key);
Result<bool> read_bool_arg(const CommandCall& call, std::string_view key);
Result<std::optional<bool>> read_optional_bool_arg(const CommandCall& call, std::string_view key);
Result<std::uint32_t> read_u32_arg(const CommandCall& call, std::string_view key);
Result<std::optional<std::uint32_t>> read_optional_u32_arg(const CommandCall& call,
                                                           std::string_view key);
Result<double> read_number_arg(const CommandCall& call, std::string_view key);
// Any JSON value, null included; only absence fails.
Result<Json> read_json_arg(const CommandCall& call, std::string_view key);
// Any JSON value; absent gives null.
Result<Json> read_json_arg_or_null(const CommandCall& call, std::string_view key);

}  // namespace tarnwick::bridge
