// An image as plain pixels: the one image value that the configuration, the shell and the
// backends pass around. A plain value; any thread may use its own copy.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick {

// Rows of RGBA pixels, top row first, left to right, four bytes a pixel, no header.
struct RgbaImage {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

}  // namespace tarnwick
