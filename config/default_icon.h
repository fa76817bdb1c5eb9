// The default window icon: the product mark drawn in code.
#pragma once

#include <cstdint>
#include <vector>

#include "base/rgba_image.h"

namespace tarnwick::config {

inline constexpr unsigned kDefaultIconSize = 32;

// The product mark at `size` x `size` pixels, fully opaque: a diagonal gradient from pink at the
// top left to orange at the bottom right, a pale crescent on the left, and a white line rising
// in a zig-zag to a small ring at the upper right. Anti-aliased, so any size from 8 up reads
// well. Returns size * size * 4 bytes; a size of 0 gives no bytes. Any thread.
std::vector<std::uint8_t> render_product_mark(unsigned size);

// The mark at 32 x 32 (4096 bytes), drawn once on first use. Any thread.
const std::vector<std::uint8_t>& default_window_icon();

}  // namespace tarnwick::config
