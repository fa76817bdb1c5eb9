// Writing small PNG files in memory for tests, in any colour type and bit depth, interlaced or
// not. A writer of our own (stored deflate blocks, no compression library), so the same tests run
// wherever the decoder does, Windows included.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::testing {

// Colour types as the PNG header writes them.
inline constexpr int kPngGray = 0;
inline constexpr int kPngRgb = 2;
inline constexpr int kPngPalette = 3;
inline constexpr int kPngGrayAlpha = 4;
inline constexpr int kPngRgba = 6;

struct PngColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// The transparent colour of a gray or RGB image (tRNS): gray for gray images, else red, green
// and blue.
struct PngTransparent {
  std::uint16_t gray = 0;
  std::uint16_t red = 0;
  std::uint16_t green = 0;
  std::uint16_t blue = 0;
};

struct PngPicture {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int color_type = kPngRgba;
  int bit_depth = 8;
  bool interlaced = false;  // Adam7; samples of 8 bits and more only
  std::vector<PngColor> palette;
  std::vector<std::uint8_t> palette_alpha;    // tRNS of a palette image
  std::optional<PngTransparent> transparent;  // tRNS of a gray or RGB image
  // The rows as the format stores them, top to bottom (16-bit samples big-endian, samples below
  // 8 bits packed from the high bit).
  std::vector<std::uint8_t> rows;
};

// PNG's CRC-32 (ISO 3309) over `data`, continuing from `crc`.
inline std::uint32_t png_crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i)
    crc = kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

namespace png_writer_detail {

using Bytes = std::vector<std::uint8_t>;

inline void put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void put_chunk(Bytes& out, std::string_view type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, png_crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
inline Bytes zlib_stored(const Bytes& data) {
  Bytes out = {0x78, 0x01};
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min<std::size_t>(data.size() - offset, 65535);
    const bool last = offset + length == data.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
               data.begin() + static_cast<std::ptrdiff_t>(offset + length));
    offset += length;
  } while (offset < data.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

inline int samples_per_pixel(int color_type) {
  switch (color_type) {
    case kPngRgb: return 3;
    case kPngGrayAlpha: return 2;
    case kPngRgba: return 4;
    default: return 1;
  }
}

// The scanlines of the picture, each led by filter type 0, in Adam7 pass order when interlaced.
inline Bytes scanlines(const PngPicture& picture) {
  const std::size_t bits_per_pixel =
      static_cast<std::size_t>(samples_per_pixel(picture.color_type) * picture.bit_depth);
  const std::size_t row_bytes = (picture.width * bits_per_pixel + 7) / 8;
  Bytes out;
  if (!picture.interlaced) {
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      out.push_back(0);
      const auto row = picture.rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
      out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
    }
    return out;
  }
  const std::size_t pixel_bytes = bits_per_pixel / 8;
  constexpr std::uint32_t kStartX[] = {0, 4, 0, 2, 0, 1, 0};
  constexpr std::uint32_t kStartY[] = {0, 0, 4, 0, 2, 0, 1};
  constexpr std::uint32_t kStepX[] = {8, 8, 4, 4, 2, 2, 1};
  constexpr std::uint32_t kStepY[] = {8, 8, 8, 4, 4, 2, 2};
  for (int pass = 0; pass < 7; ++pass) {
    if (kStartX[pass] >= picture.width)
      continue;
    for (std::uint32_t y = kStartY[pass]; y < picture.height; y += kStepY[pass]) {
      out.push_back(0);
      for (std::uint32_t x = kStartX[pass]; x < picture.width; x += kStepX[pass]) {
        const auto pixel =
            picture.rows.begin() + static_cast<std::ptrdiff_t>(y * row_bytes + x * pixel_bytes);
        out.insert(out.end(), pixel, pixel + static_cast<std::ptrdiff_t>(pixel_bytes));
      }
    }
  }
  return out;
}

}  // namespace png_writer_detail

// The PNG file of the picture; empty when the writer cannot express it (interlaced samples below
// 8 bits, rows of the wrong length).
inline std::vector<std::uint8_t> write_png(const PngPicture& picture) {
  using namespace png_writer_detail;
  const std::size_t bits_per_pixel =
      static_cast<std::size_t>(samples_per_pixel(picture.color_type) * picture.bit_depth);
  if (picture.rows.size() != (picture.width * bits_per_pixel + 7) / 8 * picture.height ||
      (picture.interlaced && picture.bit_depth < 8)) {
    return {};
  }
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes header;
  put32(header, picture.width);
  put32(header, picture.height);
  header.push_back(static_cast<std::uint8_t>(picture.bit_depth));
  header.push_back(static_cast<std::uint8_t>(picture.color_type));
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering
  header.push_back(picture.interlaced ? 1 : 0);
  put_chunk(out, "IHDR", header);
  if (!picture.palette.empty()) {
    Bytes palette;
    for (const PngColor& color : picture.palette)
      palette.insert(palette.end(), {color.red, color.green, color.blue});
    put_chunk(out, "PLTE", palette);
  }
  if (!picture.palette_alpha.empty())
    put_chunk(out, "tRNS", picture.palette_alpha);
  if (picture.transparent) {
    Bytes transparent;
    const auto put16 = [&](std::uint16_t value) {
      transparent.push_back(static_cast<std::uint8_t>(value >> 8));
      transparent.push_back(static_cast<std::uint8_t>(value));
    };
    if (picture.color_type == kPngGray) {
      put16(picture.transparent->gray);
    } else {
      put16(picture.transparent->red);
      put16(picture.transparent->green);
      put16(picture.transparent->blue);
    }
    put_chunk(out, "tRNS", transparent);
  }
  put_chunk(out, "IDAT", zlib_stored(scanlines(picture)));
  put_chunk(out, "IEND", {});
  return out;
}

// A picture of a plain image: no palette, no transparency, not interlaced.
inline PngPicture png_picture(std::uint32_t width, std::uint32_t height, int color_type,
                              int bit_depth, std::vector<std::uint8_t> rows) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.color_type = color_type;
  picture.bit_depth = bit_depth;
  picture.rows = std::move(rows);
  return picture;
}

// An 8-bit RGBA PNG of these pixels.
inline std::vector<std::uint8_t> write_rgba_png(std::uint32_t width, std::uint32_t height,
                                                std::vector<std::uint8_t> rgba) {
  return write_png(png_picture(width, height, kPngRgba, 8, std::move(rgba)));
}

}  // namespace tarnwick::testing
