// Reading the JSON of a call, with long arrays of byte values (0..255) read by a fast scanner
// before the general JSON reader runs: a page's Uint8Array arrives as such an array of millions
// of numbers, which the general reader would lex one token at a time, and which would cost
// sixteen bytes a number as a JSON array. Such an array is kept packed, as one binary value
// holding its bytes, until a reader asks for it as JSON. Any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/result.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// Arrays of at least this many byte values become one binary value.
inline constexpr std::size_t kByteRunMinimum = 1024;

// Parses one JSON value as parse_json does, with the same failures and texts. Every array of
// at least kByteRunMinimum integers, each written as 0 to 255 in plain decimal (no sign,
// fraction, exponent or leading zero), is read by the scanner and left packed: a binary value
// holding the bytes stands in its place. unpack_byte_runs turns the value into the one
// parse_json gives.
Result<Json> parse_call_json(std::string_view text);

// Replaces every binary value within `value` by the array of unsigned numbers it holds.
void unpack_byte_runs(Json& value);

}  // namespace tarnwick::bridge
