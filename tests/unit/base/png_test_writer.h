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

struct PngSpec {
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
inline bool write(png_structp png, png_infop info, const PngSpec& spec, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  }
  if (!spec.palette_alpha.empty()) {
    png_set_tRNS(png, info, spec.palette_alpha.data(), static_cast<int>(spec.palette_alpha.size()),
                 nullptr);
  }
  if (spec.transparent) {
    png_color_16 color = *spec.transparent;
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

}  // namespace png_writer_detail

// The PNG file of the spec; empty when libpng refuses the spec.
inline std::vector<std::uint8_t> write_png(const PngSpec& spec) {
  std::vector<std::uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_writer_detail::on_error, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_writer_detail::append, png_writer_detail::flush);
  const std::size_t row_bytes = spec.height == 0 ? 0 : spec.rows.size() / spec.height;
  std::vector<png_bytep> rows(spec.height);
  std::vector<std::uint8_t> pixels = spec.rows;
  for (std::uint32_t y = 0; y < spec.height; ++y)
    rows[y] = pixels.data() + y * row_bytes;
  const bool written = png_writer_detail::write(png, info, spec, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written)
    out.clear();
  return out;
}

// A spec of a plain image: no palette, no transparency, not interlaced.
inline PngSpec png_spec(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
                        std::vector<std::uint8_t> rows) {
  PngSpec spec;
  spec.width = width;
  spec.height = height;
  spec.color_type = color_type;
  spec.bit_depth = bit_depth;
  spec.rows = std::move(rows);
  return spec;
}

// An 8-bit RGBA PNG of these pixels.
inline std::vector<std::uint8_t> write_rgba_png(std::uint32_t width, std::uint32_t height,
                                                std::vector<std::uint8_t> rgba) {
  return write_png(png_spec(width, height, PNG_COLOR_TYPE_RGBA, 8, std::move(rgba)));
}

}  // namespace tarnwick::testing
