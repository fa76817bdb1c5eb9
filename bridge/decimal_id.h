// Reading the decimal ids pages send in headers and channel references.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::bridge {

// An optional '+' followed by one or more ASCII digits, with a value below 2^32.
std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

}  // namespace tarnwick::bridge
