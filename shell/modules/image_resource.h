// An image that a page holds by number: pixels made or decoded by the image commands, and read
// by the commands that take an icon (menu items, tray icons). Never changed once made, so any
// thread may read it.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "shell/platform.h"
#include "shell/resource_table.h"

namespace tarnwick::shell {

class ImageResource : public Resource {
 public:
  static constexpr std::string_view kKind = "image";

  // `budget_lease` (from ImageBudget::reserve) is held as long as the image lives.
  explicit ImageResource(RgbaImage image, std::shared_ptr<const void> budget_lease = nullptr)
      : m_image(std::move(image)), m_budget_lease(std::move(budget_lease)) {}
  std::string_view kind() const override { return kKind; }
  const RgbaImage& image() const { return m_image; }

 private:
  const RgbaImage m_image;
  const std::shared_ptr<const void> m_budget_lease;
};

}  // namespace tarnwick::shell
