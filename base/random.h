// Random values drawn from the operating system's random source, fit for secrets such as keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarnwick {

// `byte_count` random bytes written as lowercase hexadecimal, two characters per byte.
// Any thread may call these functions.
std::string random_hex(std::size_t byte_count);

std::uint32_t random_u32();
std::int32_t random_i32();

}  // namespace tarnwick
