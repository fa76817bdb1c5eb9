// decode_png through libpng, for the builds other than Windows (which decode with WIC, see
// base/png_decoder_win.cpp).
#include "base/png_decoder.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>

namespace tarnwick {
namespace {

// Ancillary chunks (text, colour profiles) may not make libpng take more memory than this.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// What libpng's callbacks share with the decoder: the input and the last error text. Plain
// data only, since libpng leaves the callbacks by longjmp.
struct ReadState {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  char error[256] = {};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::strncpy(state->error, message != nullptr ? message : "unknown error",
               sizeof(state->error) - 1);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (length > state->size - state->offset)
    png_error(png, "the data ends too early");
  std::memcpy(out, state->data + state->offset, length);
  state->offset += length;
}

// Frees libpng's structures however the decoding ends.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Reads the header and sets the transforms to 8-bit RGBA. Only trivial locals here and in the
// other function that calls setjmp: libpng's errors jump back into them.
bool read_header(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_info(png, info);
  const int color_type = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, gray below 8 bits to 8 bits, tRNS to alpha
  png_set_scale_16(png);
  if ((color_type & PNG_COLOR_MASK_COLOR) == 0)
    png_set_gray_to_rgb(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool read_rows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

Error invalid_png(const ReadState& state) {
  return fail("invalid PNG data: " + std::string(state.error));
}

}  // namespace

Result<DecodedImage> decode_png(std::span<const std::uint8_t> data, const ImageSizeCheck& accept) {
  if (!has_png_signature(data))
    return fail("unsupported image format: expected PNG");

  ReadState state;
  state.data = data.data();
  state.size = data.size();
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_png_error, on_png_warning);
  if (reader.png == nullptr)
    return fail("invalid PNG data: the decoder could not start");
  reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr)
    return fail("invalid PNG data: the decoder could not start");
  png_set_read_fn(reader.png, &state, read_from_memory);
  png_set_chunk_malloc_max(reader.png, kMaxChunkBytes);

  if (!read_header(reader.png, reader.info))
    return invalid_png(state);
  DecodedImage image;
  image.width = png_get_image_width(reader.png, reader.info);
  image.height = png_get_image_height(reader.png, reader.info);
  auto accepted = accept(image.width, image.height);
  if (!accepted)
    return accepted.take_error();
  const std::size_t row_bytes = std::size_t{image.width} * 4;
  if (png_get_rowbytes(reader.png, reader.info) != row_bytes) {
    return fail("invalid PNG data: unexpected row layout");
  }

  image.rgba.resize(row_bytes * image.height);
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y)
    rows[y] = image.rgba.data() + y * row_bytes;
  if (!read_rows(reader.png, reader.info, rows.data()))
    return invalid_png(state);
  return image;
}

}  // namespace tarnwick
