// What a message from the notification-area icon means for the shell: the mouse messages
// Shell_NotifyIconW sends (version 4: the message in the low word of lParam) become tray events,
// and a button released over the icon may open the menu. The keyboard reaches the icon too
// (Enter or Space on it, Shift+F10 or the menu key, Win+B then Enter): its select and
// context-menu notifications do what a left and a right click do, at the icon's anchor point.
// The pointer's entering and leaving are not reported by Windows; TrayPointerTracker makes them
// from moves and from polling whether the pointer is still over the icon. No Windows header:
// tested on every build.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "shell/platform.h"

namespace tarnwick::win32 {

// The window messages the icon reports, as Windows numbers them.
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kLeftButtonDown = 0x0201;
inline constexpr std::uint32_t kLeftButtonUp = 0x0202;
inline constexpr std::uint32_t kLeftButtonDoubleClick = 0x0203;
inline constexpr std::uint32_t kRightButtonDown = 0x0204;
inline constexpr std::uint32_t kRightButtonUp = 0x0205;
inline constexpr std::uint32_t kRightButtonDoubleClick = 0x0206;
inline constexpr std::uint32_t kMiddleButtonDown = 0x0207;
inline constexpr std::uint32_t kMiddleButtonUp = 0x0208;
inline constexpr std::uint32_t kMiddleButtonDoubleClick = 0x0209;
// The notifications a version-4 icon sends besides the mouse's (WM_CONTEXTMENU, NIN_SELECT,
// NIN_KEYSELECT). A left click is followed by a select, a right click by a context menu; the
// keyboard sends a key select or a context menu alone.
inline constexpr std::uint32_t kContextMenu = 0x007B;
inline constexpr std::uint32_t kSelect = 0x0400;
inline constexpr std::uint32_t kKeySelect = 0x0401;

struct TrayMouseAction {
  // The events for the shell, in order: one for a mouse button message, a press and a release
  // for the keyboard's; none for other messages (moves go through the tracker).
  std::vector<shell::TrayEvent> events;
  // Open the icon's menu now (a left or right button released, when the icon asks for it).
  bool open_menu = false;
  // The keyboard asked: the events are at the anchor point, and the menu opens there.
  bool at_anchor = false;
};

// A message of the icon, with the pointer at `pointer` and the notification's anchor point at
// `anchor`; `previous` is the icon's message before this one that was not a move (0 for none).
// A mouse press or release is a Click with its button and state, the second press of a double
// click a DoubleClick. A key select is a left click, and a context menu that does not follow a
// right button's release a right click, both at the anchor. Pure; any thread.
TrayMouseAction translate_tray_mouse(std::uint32_t message, std::uint32_t previous,
                                     shell::PhysicalPoint pointer, shell::PhysicalPoint anchor,
                                     bool menu_on_left_click, bool menu_on_right_click);

// Enter, Move and Leave from the moves Windows reports and from polling. Main thread.
class TrayPointerTracker {
 public:
  // The pointer moved over the icon: Enter the first time, Move afterwards.
  shell::TrayEvent moved(shell::PhysicalPoint position);
  // The poll found the pointer at `position`, over the icon or not: Leave once it has left.
  std::optional<shell::TrayEvent> polled(shell::PhysicalPoint position, bool over_icon);
  bool inside() const { return m_inside; }

 private:
  bool m_inside = false;
};

}  // namespace tarnwick::win32
