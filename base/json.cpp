#include "base/json.h"

#include <string>
#include <utility>

namespace tarnwick {
namespace {

// Finds the first '[' or '{' that opens a level deeper than kMaxJsonDepth, outside strings, and
// describes where it is (line from 1, column in bytes from 1); empty when there is none.
std::string find_excess_nesting(std::string_view text) {
  std::size_t depth = 0;
  std::size_t line = 1;
  std::size_t column = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : text) {
    ++column;
    if (c == '\n') {
      ++line;
      column = 0;
    } else if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        return "parse error at line " + std::to_string(line) + ", column " +
               std::to_string(column) + ": arrays and objects nested deeper than " +
               std::to_string(kMaxJsonDepth) + " levels";
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

}  // namespace

Result<void> check_json_nesting(std::string_view text) {
  if (std::string excess = find_excess_nesting(text); !excess.empty()) {
    return fail(std::move(excess));
  }
  return success();
}

Result<Json> parse_json(std::string_view text) {
  if (std::string excess = find_excess_nesting(text); !excess.empty()) {
    return fail(std::move(excess));
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {
    return fail(error.what());
  }
}

std::string dump_json(const Json& value) {
  try {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  } catch (const Json::exception&) {
    // Unreachable with the replacing handler; kept so that the promise above holds.
    return "null";
  }
}

const char* json_kind_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return "null";
    case Json::value_t::boolean:
      return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "number";
    case Json::value_t::string:
      return "string";
    case Json::value_t::array:
    case Json::value_t::binary:  // a long array of byte values, kept packed
      return "array";
    case Json::value_t::object:
      return "object";
  }
  return "null";
}

}  // namespace tarnwick
