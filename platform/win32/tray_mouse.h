// What a message from the notification-area icon means for the shell: the mouse messages
// Shell_NotifyIconW sends (version 4: the message in the low word of lParam) become tray events,
// and a button released over the icon may open the menu. The pointer's entering and leaving are
// not reported by Windows; TrayPointerTracker makes them from moves and from polling whether
// the pointer is still over the icon. No Windows header: tested on every build.
#pragma once

#include <cstdint>
#include <optional>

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

struct TrayMouseAction {
  // The event for the shell; unset for messages that are not mouse buttons (moves go through
  // the tracker).
  std::optional<shell::TrayEvent> event;
  // Open the icon's menu now (a left or right button released, when the icon asks for it).
  bool open_menu = false;
};

// A button message, with the pointer at `position`: a press or release is a Click with its
// button and state, the second press of a double click a DoubleClick. Pure; any thread.
TrayMouseAction translate_tray_mouse(std::uint32_t message, shell::PhysicalPoint position,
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
