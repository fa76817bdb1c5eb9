// Writing small PNG files in memory for tests, in any colour type, bit depth and interlacing,
// with libpng's own writer.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tarnwick::testing {

struct PngPicture {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int color_type = PNG_COLOR_TYPE_RGBA;
  int bit_depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> palette_alpha;      // tRNS of a palette image
  std::optional<png_color_16> transparent;  // tRNS of a gray or RGB image
  // The rows as the format stores them, top to bottom (16-bit samples big-endian, samples below
  // 8 bits packed from the high bit).
  std::vector<std::uint8_t> rows;
};

namespace png_writer_detail {

inline void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline void flush(png_structp) {}

inline void on_error(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Only trivial locals: libpng's errors jump back here.
inline bool write(png_structp png, png_infop info, const PngPicture& picture, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth, picture.color_type,
               picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
  }
  if (!picture.palette_alpha.empty()) {
    png_set_tRNS(png, info, picture.palette_alpha.data(), static_cast<int>(picture.palette_alpha.size()),
                 nullptr);
  }
  if (picture.transparent) {
    png_color_16 color = *picture.transparent;
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace png_writer_detail

// The PNG file of the picture; empty when libpng refuses the picture.
inline std::vector<std::uint8_t> write_png(const PngPicture& picture) {
  std::vector<std::uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_writer_detail::on_error, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_writer_detail::append, png_writer_detail::flush);
  const std::size_t row_bytes = picture.height == 0 ? 0 : picture.rows.size() / picture.height;
  std::vector<png_bytep> rows(picture.height);
  std::vector<std::uint8_t> pixels = picture.rows;
  for (std::uint32_t y = 0; y < picture.height; ++y)
    rows[y] = pixels.data() + y * row_bytes;
  const bool written = png_writer_detail::write(png, info, picture, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written)
    out.clear();
  return out;
}

// A picture of a plain image: no palette, no transparency, not interlaced.
inline PngPicture png_picture(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
                        std::vector<std::uint8_t> rows) {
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
  return write_png(png_picture(width, height, PNG_COLOR_TYPE_RGBA, 8, std::move(rgba)));
}

}  // namespace tarnwick::testing
