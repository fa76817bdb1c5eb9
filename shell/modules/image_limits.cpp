/*
 * Compares sizes with the limits and turns a breach into a failure that states both numbers; a
 * value equal to its limit passes.
 */
#include "shell/modules/image_limits.h"

#include <string>
#include <string_view>

namespace tarnwick::shell {
namespace {

Result<void> check_side(std::string_view name, std::uint32_t pixels) {
  if (pixels >= 1 && pixels <= kMaxImageSide)
    return success();
  return fail("the image " + std::string(name) + " must be 1 to " + std::to_string(kMaxImageSide) +
              " pixels, not " + std::to_string(pixels));
}

}  // namespace

Result<void> check_image_size(std::uint32_t width, std::uint32_t height) {
  if (auto checked = check_side("width", width); !checked)
    return checked;
  if (auto checked = check_side("height", height); !checked)
    return checked;
  // Sides within their limit can still need too much memory: 16384 x 16384 x 4 is 1073741824
  // bytes, which fails, while 4096 x 4096 x 4 is exactly 67108864 and passes. The checked sides
  // bound this product, so it cannot overflow.
  const std::uint64_t bytes = std::uint64_t{width} * height * 4;
  if (bytes > kMaxImageBytes) {
    return fail("the image is too large: " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels need " + std::to_string(bytes) +
                " bytes, at most " + std::to_string(kMaxImageBytes) + " (64 MiB)");
  }
  return success();
}

Result<void> check_encoded_size(std::uint64_t bytes) {
  if (bytes <= kMaxEncodedImageBytes)
    return success();
  return fail("the encoded image is too large: " + std::to_string(bytes) + " bytes, at most " +
              std::to_string(kMaxEncodedImageBytes) + " (32 MiB)");
}

}  // namespace tarnwick::shell
