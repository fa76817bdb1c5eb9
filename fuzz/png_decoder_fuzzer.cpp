// Feeds arbitrary bytes to the PNG decoder behind the image commands. Whatever the data, the
// decoder answers a value or a text, and a decoded image holds exactly width * height * 4 bytes.
// Sizes are capped lower than the program's so that the fuzzer stays within its memory limit.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/png_decoder.h"

namespace {

constexpr std::uint64_t kMaxPixels = std::uint64_t{2048} * 2048;

tarnwick::Result<void> accept_small(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0)
    return tarnwick::fail("empty");
  if (std::uint64_t{width} * height > kMaxPixels)
    return tarnwick::fail("too large");
  return tarnwick::success();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = tarnwick::decode_png(std::span(data, size), accept_small);
  if (decoded) {
    const std::uint64_t expected = std::uint64_t{decoded->width} * decoded->height * 4;
    if (decoded->rgba.size() != expected || !accept_small(decoded->width, decoded->height)) {
      std::abort();
    }
  } else if (decoded.error().empty()) {
    std::abort();
  }
  return 0;
}
