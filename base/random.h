// Random values drawn from the operating system's random source, fit for secrets such as keys.
// There is no fallback to a predictable generator: start-up asks check_random_source() first and
// fails when the source is missing; should a draw fail later anyway, the process aborts rather
// than hand out a guessable value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

namespace tarnwick {

// Whether the OS source answers; its failure text otherwise.
Result<void> check_random_source();

// `byte_count` random bytes written as lowercase hexadecimal, two characters per byte.
// Any thread may call these functions.
std::string random_hex(std::size_t byte_count);

std::uint32_t random_u32();
std::int32_t random_i32();

}  // namespace tarnwick
