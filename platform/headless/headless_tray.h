// A tray icon of the headless backend: records what the shell set on it and lets a test click
// the icon or choose a menu item.
#pragma once

#include <string>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::headless {

class HeadlessPlatform;

// Main thread only.
class HeadlessTray : public shell::NativeTray {
 public:
  HeadlessTray(HeadlessPlatform& platform, shell::TrayAttributes attributes,
               shell::TrayDelegate& delegate);
  ~HeadlessTray() override;

  Result<void> set_icon(RgbaImage icon) override;
  Result<void> set_tooltip(std::optional<std::string> tooltip) override;
  Result<void> set_menu(std::vector<shell::MenuItemAttributes> menu) override;
  Result<void> set_visible(bool visible) override;
  Result<void> set_title(std::optional<std::string> title) override;

  // ---- for tests ----
  const std::string& id() const { return m_attributes.id; }
  const RgbaImage& icon() const { return m_attributes.icon; }
  const std::optional<std::string>& tooltip() const { return m_attributes.tooltip; }
  const std::vector<shell::MenuItemAttributes>& menu() const { return m_attributes.menu; }
  const shell::TrayAttributes& attributes() const { return m_attributes; }
  bool visible() const { return m_visible; }
  // One press or release of a button over the icon.
  void click(shell::MouseButton button, shell::ButtonState state);
  // A full click: press, then release.
  void click_and_release(shell::MouseButton button);
  void double_click(shell::MouseButton button);
  void enter();
  void move();
  void leave();
  // The user chooses a menu item (any id; the backend does not check it).
  void choose(std::string_view item_id);

 private:
  HeadlessPlatform& m_platform;
  shell::TrayAttributes m_attributes;
  shell::TrayDelegate& m_delegate;
  bool m_visible = true;
};

}  // namespace tarnwick::headless
