// How large an image pages may make or decode: each side 1 to 16384 pixels, at most 64 MiB of
// RGBA pixels, and at most 32 MiB of encoded data (a file or a page's bytes). Any thread.
#pragma once

#include <cstdint>

#include "base/result.h"

namespace tarnwick::shell {

constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kMaxEncodedImageBytes = std::uint64_t{32} << 20;

// Fails with "the image width must be 1 to 16384 pixels, not <w>" (the same for the height) or
// "the image is too large: <w> x <h> pixels need <n> bytes, at most 67108864 (64 MiB)".
Result<void> check_image_size(std::uint32_t width, std::uint32_t height);

// Fails with "the encoded image is too large: <n> bytes, at most 33554432 (32 MiB)".
Result<void> check_encoded_size(std::uint64_t bytes);

}  // namespace tarnwick::shell
