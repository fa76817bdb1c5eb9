#include "platform/win32/icon_images.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::win32 {

std::size_t best_icon_image(std::span<const std::uint32_t> sides, std::uint32_t wanted) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < sides.size(); ++i) {
    const bool best_fits = sides[best] >= wanted;
    const bool fits = sides[i] >= wanted;
    if (fits && (!best_fits || sides[i] < sides[best]))
      best = i;
    else if (!fits && !best_fits && sides[i] > sides[best])
      best = i;
  }
  return best;
}

shell::RgbaImage scaled_square(const shell::RgbaImage& image, std::uint32_t side) {
  if (image.width == side && image.height == side)
    return image;
  shell::RgbaImage scaled;
  scaled.width = side;
  scaled.height = side;
  scaled.rgba.assign(static_cast<std::size_t>(side) * side * 4, 0);
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (pixels == 0 || image.rgba.size() != pixels * 4 || side == 0)
    return scaled;
  const double step_x = static_cast<double>(image.width) / side;
  const double step_y = static_cast<double>(image.height) / side;
  for (std::uint32_t y = 0; y < side; ++y) {
    const double top = y * step_y;
    const double bottom = top + step_y;
    for (std::uint32_t x = 0; x < side; ++x) {
      const double left = x * step_x;
      const double right = left + step_x;
      // Colour weighted by alpha and by how much of each source pixel the area covers.
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      const auto last_row = std::min<std::uint32_t>(
          image.height - 1, static_cast<std::uint32_t>(std::ceil(bottom)) - 1);
      const auto last_column = std::min<std::uint32_t>(
          image.width - 1, static_cast<std::uint32_t>(std::ceil(right)) - 1);
      for (auto row = static_cast<std::uint32_t>(top); row <= last_row; ++row) {
        const double cover_y = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
        if (cover_y <= 0)
          continue;
        for (auto column = static_cast<std::uint32_t>(left); column <= last_column; ++column) {
          const double cover_x =
              std::min<double>(column + 1, right) - std::max<double>(column, left);
          if (cover_x <= 0)
            continue;
          const double weight = cover_x * cover_y;
          const std::uint8_t* pixel =
              &image.rgba[(static_cast<std::size_t>(row) * image.width + column) * 4];
          const double alpha = pixel[3] * weight;
          sum[0] += pixel[0] * alpha;
          sum[1] += pixel[1] * alpha;
          sum[2] += pixel[2] * alpha;
          sum[3] += alpha;
          area += weight;
        }
      }
      std::uint8_t* out = &scaled.rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      if (sum[3] > 0) {
        for (int c = 0; c < 3; ++c)
          out[c] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[c] / sum[3], 0.0, 255.0)));
      }
      if (area > 0)
        out[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum[3] / area, 0.0, 255.0)));
    }
  }
  return scaled;
}

}  // namespace tarnwick::win32
