/*
 * Turns RGBA pixels into Windows icons and resizes such images. An icon that is created goes
 * straight into an IconHandle, which destroys it when reset, overwritten or destructed, and gives
 * it up when moved from. scaled_square returns a plain image that can be passed on to
 * icon_from_rgba.
 */
#include "platform/win32/win32_icon.h"

#include <vector>

#include "platform/win32/win32_text.h"

namespace tarnwick::win32 {

IconHandle& IconHandle::operator=(IconHandle&& other) noexcept {
  // Without this test a self-move would destroy the icon and lose it.
  if (this != &other) {
    reset();
    m_icon = other.m_icon;
    other.m_icon = nullptr;
  }
  return *this;
}

void IconHandle::reset() {
  if (m_icon != nullptr) DestroyIcon(m_icon);
  m_icon = nullptr;
}

Result<IconHandle> icon_from_rgba(const shell::RgbaImage& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  // The exact size match keeps the pixel loop below inside both buffers.
  if (pixels == 0 || image.rgba.size() != pixels * 4) return fail("invalid icon image");
  // CreateIcon wants BGRA rows top first and an AND mask (all zero: the alpha decides).
  std::vector<std::uint8_t> bgra(image.rgba.size());
  for (std::size_t i = 0; i < pixels; ++i) {
    bgra[i * 4 + 0] = image.rgba[i * 4 + 2];
    bgra[i * 4 + 1] = image.rgba[i * 4 + 1];
    bgra[i * 4 + 2] = image.rgba[i * 4 + 0];
    bgra[i * 4 + 3] = image.rgba[i * 4 + 3];
  }
  // One bit per pixel, each row rounded up to 4 bytes: a width of 33 gives (33 + 31) / 32 = 2
  // units, so 8 bytes.
  const std::size_t mask_row = ((image.width + 31) / 32) * 4;
  std::vector<std::uint8_t> and_mask(mask_row * image.height, 0);
  HICON icon = CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(image.width),
                          static_cast<int>(image.height), 1, 32, and_mask.data(), bgra.data());
  if (icon == nullptr) return fail("cannot create the icon: " + last_error_text());
  return IconHandle(icon);
}

shell::RgbaImage scaled_square(const shell::RgbaImage& image, std::uint32_t side) {
  if (image.width == side && image.height == side) return image;
  shell::RgbaImage scaled;
  scaled.width = side;
  scaled.height = side;
  scaled.rgba.resize(static_cast<std::size_t>(side) * side * 4);
  // An empty source yields a fully transparent square, as resize() filled it with zeros.
  if (image.width == 0 || image.height == 0) return scaled;
  for (std::uint32_t y = 0; y < side; ++y) {
    // Division rounds down: from 64 rows to 32, row 31 reads row 62; from 16 to 32, rows 0 and 1
    // both read row 0.
    const std::uint32_t source_y = y * image.height / side;
    for (std::uint32_t x = 0; x < side; ++x) {
      const std::uint32_t source_x = x * image.width / side;
      const std::size_t from = (static_cast<std::size_t>(source_y) * image.width + source_x) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * side + x) * 4;
      for (int c = 0; c < 4; ++c) scaled.rgba[to + c] = image.rgba[from + c];
    }
  }
  return scaled;
}

}  // namespace tarnwick::win32
