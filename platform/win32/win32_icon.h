// Icons from RGBA pixels: the window icon and the tray icon are made from the shell's images,
// or from the executable's own icon images.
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

// The program's own mark at `side` x `side`, drawn from the best of the executable's icon
// images (icon group 32512; icon_images.h chooses and scales). Fails when the executable has no
// such icon or its image cannot be read.
Result<shell::RgbaImage> executable_icon_image(std::uint32_t side);

}  // namespace tarnwick::win32
