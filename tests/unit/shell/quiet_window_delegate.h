// A window delegate that ignores every notification, for tests that watch only one or two of
// them: derive and override those. Main thread, as every window delegate.
#pragma once

#include <string_view>

#include "shell/platform.h"

namespace tarnwick::shell::testing {

class QuietWindowDelegate : public WindowDelegate {
 public:
  void on_resized(PhysicalSize) override {}
  void on_moved(PhysicalPosition) override {}
  bool on_close_requested() override { return true; }
  void on_destroyed() override {}
  void on_focus_changed(bool) override {}
  void on_scale_factor_changed(double, PhysicalSize) override {}
  void on_theme_changed(Theme) override {}
  void on_drag(const DragEvent&) override {}
  void on_menu_item(std::string_view) override {}
};

}  // namespace tarnwick::shell::testing
