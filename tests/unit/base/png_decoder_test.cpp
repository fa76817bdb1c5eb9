#include "base/png_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/base/png_test_writer.h"

namespace tarnwick {
namespace {

using testing::kPngGray;
using testing::kPngGrayAlpha;
using testing::kPngPalette;
using testing::kPngRgb;
using testing::kPngRgba;
using testing::png_picture;
using testing::PngPicture;
using testing::write_png;
using Bytes = std::vector<std::uint8_t>;

Result<void> accept_any(std::uint32_t, std::uint32_t) {
  return success();
}

struct DecodeCase {
  const char* name;
  PngPicture attributes;
  Bytes expected_rgba;
};

PngPicture with_transparent_gray(PngPicture attributes, std::uint16_t gray) {
  attributes.transparent = testing::PngTransparent{gray, 0, 0, 0};
  return attributes;
}

PngPicture with_palette(PngPicture attributes, std::vector<testing::PngColor> palette,
                        std::vector<std::uint8_t> alpha) {
  attributes.palette = std::move(palette);
  attributes.palette_alpha = std::move(alpha);
  return attributes;
}

PngPicture interlaced(PngPicture attributes) {
  attributes.interlaced = true;
  return attributes;
}

TEST(PngDecoder, EveryColourTypeAndDepthBecomesEightBitRgba) {
  const std::vector<DecodeCase> cases = {
      {"rgba 8",
       png_picture(2, 1, kPngRgba, 8, {1, 2, 3, 4, 250, 251, 252, 0}),
       {1, 2, 3, 4, 250, 251, 252, 0}},
      {"rgb 8 gets opaque alpha",
       png_picture(2, 1, kPngRgb, 8, {9, 8, 7, 6, 5, 4}),
       {9, 8, 7, 255, 6, 5, 4, 255}},
      {"gray 1 bit widens to 0 and 255",
       png_picture(3, 1, kPngGray, 1, {0b10100000}),
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"gray with alpha", png_picture(1, 1, kPngGrayAlpha, 8, {40, 128}), {40, 40, 40, 128}},
      {"gray with a transparent value",
       with_transparent_gray(png_picture(2, 1, kPngGray, 8, {7, 8}), 7),
       {7, 7, 7, 0, 8, 8, 8, 255}},
      {"palette 2 bit with partial transparency",
       with_palette(png_picture(3, 1, kPngPalette, 2, {0b00011000}),
                    {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, {0, 100}),
       {10, 20, 30, 0, 40, 50, 60, 100, 70, 80, 90, 255}},
      {"rgba 16 scales to 8",
       png_picture(1, 1, kPngRgba, 16, {0xff, 0xff, 0x80, 0x80, 0x00, 0x00, 0x01, 0x00}),
       {255, 128, 0, 1}},
      {"interlaced rgb",
       interlaced(png_picture(3, 3, kPngRgb, 8, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5,
                                                 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9})),
       {1, 1,   1, 255, 2, 2,   2, 255, 3, 3,   3, 255, 4, 4,   4, 255, 5, 5,
        5, 255, 6, 6,   6, 255, 7, 7,   7, 255, 8, 8,   8, 255, 9, 9,   9, 255}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes png = write_png(c.attributes);
    ASSERT_FALSE(png.empty());
    auto decoded = decode_png(png, accept_any);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(*decoded, (DecodedImage{c.expected_rgba, c.attributes.width, c.attributes.height}));
  }
}

// A valid 1 x 1 PNG whose header claims another size (its checksum made to match).
Bytes png_claiming_size(std::uint32_t width, std::uint32_t height) {
  Bytes png = testing::write_rgba_png(1, 1, {1, 2, 3, 4});
  // Signature (8), IHDR length (4), "IHDR" (4), then width and height big-endian.
  for (int i = 0; i < 4; ++i) {
    // The high byte goes first: a width of 100000 is 0x000186A0 and is written as 00 01 86 A0.
    png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  // This has to follow the size change. With a stale checksum the file would be rejected for that
  // and the claimed size would go untested.
  const std::uint32_t crc = testing::png_crc32(png.data() + 12, 17);  // "IHDR" and its 13 bytes
  for (int i = 0; i < 4; ++i)
    png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST(PngDecoder, TheSizeIsOfferedBeforeThePixelsAreRead) {
  std::uint32_t offered_width = 0;
  std::uint32_t offered_height = 0;
  // The file holds data for one pixel only, so getting the callback's own text back shows that its
  // refusal ended the decoding.
  auto refused = decode_png(png_claiming_size(100000, 90000),
                            [&](std::uint32_t width, std::uint32_t height) -> Result<void> {
                              offered_width = width;
                              offered_height = height;
                              return fail("too large");
                            });
  EXPECT_EQ(refused.error(), "too large");
  EXPECT_EQ(offered_width, 100000u);
  EXPECT_EQ(offered_height, 90000u);
}

TEST(PngDecoder, BadDataFailsWithAText) {
  const Bytes good = testing::write_rgba_png(2, 2, Bytes(16, 77));
  Bytes bad_crc = good;
  bad_crc[29] ^= 0xff;  // the header's checksum
  Bytes bad_pixels = good;
  // Counted from the end, IEND takes 12 bytes and the IDAT checksum 4, so this hits the first byte
  // of the zlib checksum before them. Neither checksum is made to match again.
  bad_pixels[bad_pixels.size() - 20] ^= 0xff;  // inside the compressed pixels or their checksum
  struct BadCase {
    const char* name;
    Bytes data;
    std::string expected_prefix;
  };
  // Data without the PNG signature is called unsupported, while anything after a whole signature
  // is called invalid. The cut of 30 bytes removes the 20 bytes that follow the pixels and 10 of
  // the 18 scanline bytes.
  const std::vector<BadCase> cases = {
      {"empty", {}, "unsupported image format: expected PNG"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "unsupported image format: expected PNG"},
      {"signature only", Bytes(good.begin(), good.begin() + 8), "invalid PNG data: "},
      {"cut in the pixels", Bytes(good.begin(), good.end() - 30), "invalid PNG data: "},
      {"header checksum", bad_crc, "invalid PNG data: "},
      {"pixel data", bad_pixels, "invalid PNG data: "},
      {"claims a zero width", png_claiming_size(0, 1), "invalid PNG data: "},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = decode_png(c.data, accept_any);
    ASSERT_FALSE(decoded);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the detail after it free.
    EXPECT_EQ(decoded.error().rfind(c.expected_prefix, 0), 0u) << decoded.error();
  }
}

}  // namespace
}  // namespace tarnwick
