// JSON reading and writing on nlohmann::json, without exceptions.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick {

using Json = nlohmann::json;

// Arrays and objects may nest this deep and no deeper: deeper documents would overflow the stack
// of the recursive code that walks values (writing them out, for one).
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses exactly one JSON value (surrounding whitespace allowed; no comments). Never throws; the
// error text is the reader's own message, which names the line and column of the fault. Nesting
// deeper than kMaxJsonDepth fails too, with a message in the same form.
Result<Json> parse_json(std::string_view text);

// Fails, with parse_json's text, when arrays and objects in the text nest deeper than
// kMaxJsonDepth (outside strings); reads nothing else.
Result<void> check_json_nesting(std::string_view text);

// Writes the value compactly (no spaces). Strings that are not valid UTF-8 have their bad bytes
// replaced by U+FFFD. Never throws.
std::string dump_json(const Json& value);

// The kind of a value for error messages: "null", "boolean", "number", "string", "array",
// "object". A binary value is named "array": the call reader packs long arrays of byte values
// into binary values.
const char* json_kind_name(const Json& value);

}  // namespace tarnwick
