// Icon images for a size of the moment: which of an icon's images to draw from, and the image
// scaled to the size by averaging the pixels each target pixel covers (a smooth mark at 16,
// 20 or 24 pixels, where picking single pixels would leave it ragged). No Windows header: tested
// on every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "shell/platform.h"

namespace tarnwick::win32 {

// The index of the image to draw an icon of `wanted` pixels from, given the sides of the
// available images: the smallest that is at least as large, else the largest. `sides` is not
// empty. Pure; any thread.
std::size_t best_icon_image(std::span<const std::uint32_t> sides, std::uint32_t wanted);

// The image scaled to `side` x `side`: each target pixel the average of the source area it
// covers, weighted by alpha, so transparent pixels lend no colour to the edge. An empty image
// gives a transparent square. Pure; any thread.
shell::RgbaImage scaled_square(const shell::RgbaImage& image, std::uint32_t side);

}  // namespace tarnwick::win32
