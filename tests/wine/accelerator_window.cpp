// A window of the win32 backend with a menu bar whose items have keyboard shortcuts, on the
// backend's own event loop, for the Wine case that presses the keys from outside (xdotool). It
// prints "menu item ID" for each item the window reports. "swap" replaces the menu bar with
// another whose Ctrl+O is another item; "quit" ends the program with status 0. Built only for
// tests.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_window.h"

namespace {

using namespace tarnwick;
using Item = shell::MenuItemAttributes;

Item item(const char* id, const char* label, const char* accelerator, bool enabled = true) {
  Item made = Item::plain(id, label);
  made.accelerator = accelerator;
  made.enabled = enabled;
  return made;
}

Item submenu(const char* label, std::vector<Item> children, bool enabled = true) {
  Item made = Item::plain("", label);
  made.kind = Item::Kind::kSubmenu;
  made.children = std::move(children);
  made.enabled = enabled;
  return made;
}

Item separator() {
  Item made;
  made.kind = Item::Kind::kSeparator;
  return made;
}

std::vector<Item> first_menu() {
  Item check = item("check", "Check", "Ctrl+K");
  check.kind = Item::Kind::kCheck;
  return {
      submenu("File", {item("open", "Open", "Ctrl+O"), item("save", "Save", "Ctrl+Shift+S"),
                       separator(), item("disabled", "Disabled", "Ctrl+D", false), check,
                       item("quit", "Quit", "Ctrl+Q")}),
      submenu("Edit", {item("cut", "Cut", "Ctrl+X")}, false),
      item("swap", "Swap", "F5"),
      item("super", "Super", "Super+W"),
  };
}

std::vector<Item> second_menu() {
  return {submenu("Other",
                  {item("second-open", "Open again", "Ctrl+O"), item("quit", "Quit", "Ctrl+Q")})};
}

class PrintingDelegate : public shell::WindowDelegate {
 public:
  explicit PrintingDelegate(win32::Win32EventLoop& loop) : m_loop(loop) {}
  void on_resized(shell::PhysicalSize) override {}
  void on_moved(shell::PhysicalPosition) override {}
  bool on_close_requested() override { return true; }
  void on_destroyed() override { m_loop.request_exit(3); }
  void on_focus_changed(bool) override {}
  void on_scale_factor_changed(double, shell::PhysicalSize) override {}
  void on_theme_changed(shell::Theme) override {}
  void on_drag(const shell::DragEvent&) override {}
  void on_menu_item(std::string_view item_id) override {
    std::printf("menu item %.*s\n", static_cast<int>(item_id.size()), item_id.data());
    std::fflush(stdout);
    if (item_id == "swap" && window != nullptr) {
      auto swapped = window->set_menu(second_menu());
      std::printf("swapped: %s\n", swapped ? "ok" : swapped.error().c_str());
      std::fflush(stdout);
    }
    if (item_id == "quit")
      m_loop.request_exit(0);
  }

  win32::Win32Window* window = nullptr;

 private:
  win32::Win32EventLoop& m_loop;
};

}  // namespace

int main() {
  win32::Win32EventLoop loop;
  if (auto made = loop.initialise(); !made) {
    std::fprintf(stderr, "%s\n", made.error().c_str());
    return 2;
  }
  PrintingDelegate delegate(loop);
  shell::WindowAttributes attributes;
  attributes.label = "main";
  attributes.title = "Accelerators";
  attributes.width = 400;
  attributes.height = 300;
  auto window = win32::Win32Window::create(attributes, delegate);
  if (!window) {
    std::fprintf(stderr, "%s\n", window.error().c_str());
    return 2;
  }
  delegate.window = window->get();
  if (auto set = (*window)->set_menu(first_menu()); !set) {
    std::fprintf(stderr, "%s\n", set.error().c_str());
    return 2;
  }
  const int status = loop.run([] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  delegate.window = nullptr;
  window->reset();
  return status;
}
