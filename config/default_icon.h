// The default window icon: the product mark drawn in code, and the image type that carries it.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick::config {

// Pixels as red, green, blue, alpha bytes; rows top to bottom, pixels left to right, no header.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

inline constexpr unsigned kDefaultIconSize = 32;

// The product mark at `size` x `size` pixels, fully opaque: a diagonal gradient from pink at the
// top left to orange at the bottom right, a pale crescent on the left, and a white line rising
// in a zig-zag to a small ring at the upper right. Anti-aliased, so any size from 8 up reads
// well. Returns size * size * 4 bytes; a size of 0 gives no bytes. Any thread.
std::vector<std::uint8_t> render_product_mark(unsigned size);

// The mark at 32 x 32 (4096 bytes), drawn once on first use. Any thread.
const std::vector<std::uint8_t>& default_window_icon();

}  // namespace tarnwick::config
