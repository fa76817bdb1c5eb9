/*
 * Checks the rendered product mark by its pixels, with no stored reference image. The tests treat
 * the icon as tightly packed RGBA bytes, four to a pixel, row by row from the top left. One test
 * fixes buffer length and opacity, the other samples two corners and counts near-white pixels, so
 * small drawing changes pass while a wrong channel order or a missing stroke fails.
 */
#include "config/default_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnwick::config {
namespace {

struct Pixel {
  int r, g, b, a;
};

Pixel pixel_at(const std::vector<std::uint8_t>& rgba, unsigned size, unsigned x, unsigned y) {
  const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool all_opaque(const std::vector<std::uint8_t>& rgba) {
  for (std::size_t i = 3; i < rgba.size(); i += 4) {
    if (rgba[i] != 255)
      return false;
  }
  return true;
}

TEST(DefaultIconPixels, SizeAndOpacity) {
  const auto& icon = default_window_icon();
  // 4096 bytes is 32 * 32 * 4, so the default icon is 32 pixels square.
  EXPECT_EQ(icon.size(), 4096u);
  EXPECT_TRUE(all_opaque(icon));
  EXPECT_EQ(icon, render_product_mark(kDefaultIconSize));
  // Size 0 must give an empty buffer, for which all_opaque is true because there is no alpha byte
  // to test.
  for (unsigned size : {0u, 1u, 16u, 24u, 48u, 256u}) {
    const auto mark = render_product_mark(size);
    EXPECT_EQ(mark.size(), static_cast<std::size_t>(size) * size * 4) << size;
    EXPECT_TRUE(all_opaque(mark)) << size;
  }
}

// The mark reads as described at every icon size: pink corner, orange corner, white strokes.
TEST(DefaultIconPixels, LooksLikeTheMark) {
  for (unsigned size : {16u, 32u, 256u}) {
    SCOPED_TRACE(size);
    const auto mark = render_product_mark(size);
    const Pixel top_left = pixel_at(mark, size, 0, 0);
    const Pixel bottom_right = pixel_at(mark, size, size - 1, size - 1);
    // Pink: red strong, blue above green.
    EXPECT_GT(top_left.r, 200);
    EXPECT_GT(top_left.b, top_left.g + 40);
    // Orange: red strong, green well above blue.
    EXPECT_GT(bottom_right.r, 200);
    EXPECT_GT(bottom_right.g, bottom_right.b + 40);

    std::size_t white = 0;
    for (unsigned y = 0; y < size; ++y) {
      for (unsigned x = 0; x < size; ++x) {
        const Pixel p = pixel_at(mark, size, x, y);
        if (p.r >= 240 && p.g >= 240 && p.b >= 240)
          ++white;
      }
    }
    // The bounds scale with the area: at size 16 there are 256 pixels, so the count must lie
    // between 6 and 127.
    EXPECT_GT(white, static_cast<std::size_t>(size) * size / 50);
    EXPECT_LT(white, static_cast<std::size_t>(size) * size / 2);
  }
}

}  // namespace
}  // namespace tarnwick::config
