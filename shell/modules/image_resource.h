// An image that a page holds by number: pixels made or decoded by the image commands, and read
// by the commands that take an icon (menu items, tray icons). Never changed once made, so any
// thread may read it.
#pragma once

#include <string_view>
#include <utility>

#include "shell/platform.h"
#include "shell/resource_table.h"

namespace tarnwick::shell {

class ImageResource : public Resource {
 public:
  static constexpr std::string_view kKind = "image";

  explicit ImageResource(RgbaImage image) : m_image(std::move(image)) {}
  std::string_view kind() const override { return kKind; }
  const RgbaImage& image() const { return m_image; }

 private:
  const RgbaImage m_image;
};

}  // namespace tarnwick::shell
