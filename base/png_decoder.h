// Decoding PNG data into 8-bit RGBA pixels, whatever the file's colour type, bit depth or
// interlacing. The caller decides how large an image it accepts: the size is read from the
// header and offered to it before any pixel memory is taken. Any thread; no shared state.
// decode_png comes from the platform: libpng (base/png_decoder.cpp) or, on Windows, the Windows
// Imaging Component (base/png_decoder_win.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/result.h"

namespace tarnwick {

// Pixels as decoded: 4 bytes a pixel (red, green, blue, alpha), rows top to bottom.
struct DecodedImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const DecodedImage&, const DecodedImage&) = default;
};

// Asked with the header's width and height; a failure stops the decoding with its text.
using ImageSizeCheck = std::function<Result<void>(std::uint32_t width, std::uint32_t height)>;

// Whether the data starts with the PNG signature.
inline bool has_png_signature(std::span<const std::uint8_t> data) {
  constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return data.size() >= kSignature.size() &&
         std::equal(kSignature.begin(), kSignature.end(), data.begin());
}

// The image in `data`. Fails with "unsupported image format: expected PNG" when the data is
// not PNG, with the size check's text when it refuses the size, and with "invalid PNG data:
// <reason>" when the data is damaged or cut short.
Result<DecodedImage> decode_png(std::span<const std::uint8_t> data, const ImageSizeCheck& accept);

}  // namespace tarnwick
