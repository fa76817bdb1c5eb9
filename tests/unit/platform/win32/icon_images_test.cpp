#include "platform/win32/icon_images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnwick::win32 {
namespace {

TEST(IconImages, TheSmallestImageAtLeastAsLargeIsChosenElseTheLargest) {
  // The executable's images, in the order of its icon group.
  const std::vector<std::uint32_t> sides = {16, 24, 32, 48, 64, 256};
  struct Case {
    std::uint32_t wanted;
    std::size_t chosen;
  };
  // The small-icon side at 100, 125, 150, 175, 200, 300 and 500 per cent.
  const Case cases[] = {{16, 0}, {20, 1}, {24, 1}, {28, 2}, {32, 2}, {48, 3}, {80, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(best_icon_image(sides, c.wanted), c.chosen) << c.wanted;
  const std::vector<std::uint32_t> small_only = {24, 16};
  EXPECT_EQ(best_icon_image(small_only, 40), 0u);
  EXPECT_EQ(best_icon_image(small_only, 8), 1u);
}

shell::RgbaImage filled(std::uint32_t side, std::vector<std::uint8_t> pixel) {
  shell::RgbaImage image{{}, side, side};
  for (std::uint32_t i = 0; i < side * side; ++i)
    image.rgba.insert(image.rgba.end(), pixel.begin(), pixel.end());
  return image;
}

TEST(IconImages, ScalingDownAveragesTheCoveredPixels) {
  // Two columns, black and white, halved: grey, not one of the two.
  shell::RgbaImage stripes{{}, 2, 2};
  stripes.rgba = {0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
  const shell::RgbaImage one = scaled_square(stripes, 1);
  EXPECT_EQ(one.rgba, (std::vector<std::uint8_t>{128, 128, 128, 255}));

  // A transparent pixel lends no colour, only its transparency.
  shell::RgbaImage edge{{}, 2, 1};
  edge.rgba = {255, 0, 0, 255, 0, 0, 0, 0};
  shell::RgbaImage tall = edge;
  tall.height = 2;
  tall.rgba.insert(tall.rgba.end(), edge.rgba.begin(), edge.rgba.end());
  EXPECT_EQ(scaled_square(tall, 1).rgba, (std::vector<std::uint8_t>{255, 0, 0, 128}));

  // 24 to 20 and 256 to 16: a uniform image stays uniform.
  for (std::uint32_t from : {24u, 256u}) {
    const shell::RgbaImage scaled = scaled_square(filled(from, {10, 200, 30, 255}), 20);
    ASSERT_EQ(scaled.rgba.size(), 20u * 20u * 4u);
    for (std::size_t i = 0; i < scaled.rgba.size(); i += 4)
      ASSERT_EQ(std::vector<std::uint8_t>(scaled.rgba.begin() + i, scaled.rgba.begin() + i + 4),
                (std::vector<std::uint8_t>{10, 200, 30, 255}))
          << from << " at " << i / 4;
  }
}

TEST(IconImages, ScalingKeepsSameSizedImagesAndEnlargesByRepeating) {
  const shell::RgbaImage image = filled(16, {1, 2, 3, 4});
  EXPECT_EQ(scaled_square(image, 16), image);
  shell::RgbaImage two{{}, 2, 2};
  two.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255};
  const shell::RgbaImage four = scaled_square(two, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(four.rgba.begin(), four.rgba.begin() + 4),
            (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(four.rgba.end() - 4, four.rgba.end()),
            (std::vector<std::uint8_t>{9, 9, 9, 255}));
  EXPECT_EQ(scaled_square(shell::RgbaImage{}, 4).rgba, std::vector<std::uint8_t>(64, 0));
}

}  // namespace
}  // namespace tarnwick::win32
