// Icons from RGBA pixels: the window icon and the tray icon are made from the shell's images.
#pragma once

#include <windows.h>

#include "base/result.h"
#include "shell/platform.h"

namespace tarnwick::win32 {

// Owns one HICON. Main thread.
class IconHandle {
 public:
  IconHandle() = default;
  explicit IconHandle(HICON icon) : m_icon(icon) {}
  ~IconHandle() { reset(); }
  IconHandle(IconHandle&& other) noexcept : m_icon(other.m_icon) { other.m_icon = nullptr; }
  IconHandle& operator=(IconHandle&& other) noexcept;
  IconHandle(const IconHandle&) = delete;
  IconHandle& operator=(const IconHandle&) = delete;

  HICON get() const { return m_icon; }
  void reset();

 private:
  HICON m_icon = nullptr;
};

// An icon of the image's own size with its alpha channel. Fails on an empty or inconsistent
// image or when the system refuses.
Result<IconHandle> icon_from_rgba(const shell::RgbaImage& image);

// The image scaled (nearest pixel) to `side` x `side`, e.g. 32 x 32 for the tray. Pure.
shell::RgbaImage scaled_square(const shell::RgbaImage& image, std::uint32_t side);

}  // namespace tarnwick::win32
