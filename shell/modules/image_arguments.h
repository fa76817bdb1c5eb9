// Reading the pixel and file data that image commands receive as JSON: a page's Uint8Array or
// number[] arrives as an array of numbers 0..255. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "bridge/page_call.h"
#include "bridge/service.h"

namespace tarnwick::shell {

// The bytes of a JSON array of integers 0..255; fails with "invalid type: <kind>, expected a
// sequence of bytes" or "invalid value: <v> at index <i>, expected a byte (an integer 0 to 255)".
Result<bridge::Bytes> read_byte_array_value(const bridge::Json& value);

// The required argument `key` read as above, with the invalid-args texts of bridge/arguments.h.
Result<bridge::Bytes> read_byte_array_arg(const bridge::CommandCall& call, std::string_view key);

// A size that a call with a raw body carries in a header (such as the image width of image|new):
// fails with the endpoint's header texts ("missing <name> header", "<name> header value must be
// a string", "<name> header value must be a numeric string").
Result<std::uint32_t> read_u32_header(const bridge::CommandCall& call, std::string_view name);

}  // namespace tarnwick::shell
