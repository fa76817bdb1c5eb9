#include "platform/win32/window_style.h"

#include <cmath>

namespace tarnwick::win32 {

WindowStyle window_style(const shell::WindowAttributes& attributes) {
  WindowStyle result;
  result.style = kWsClipChildren;
  if (attributes.decorations) {
    result.style |= kWsCaption;
    if (attributes.closable || attributes.minimizable || attributes.maximizable)
      result.style |= kWsSysMenu;
    if (attributes.resizable)
      result.style |= kWsThickFrame;
    if (attributes.minimizable)
      result.style |= kWsMinimizeBox;
    if (attributes.maximizable && attributes.resizable)
      result.style |= kWsMaximizeBox;
  } else {
    result.style |= kWsPopup;
    if (attributes.minimizable)
      result.style |= kWsMinimizeBox;
  }
  if (attributes.always_on_top)
    result.ex_style |= kWsExTopmost;
  result.ex_style |= attributes.skip_taskbar ? kWsExToolWindow : kWsExAppWindow;
  return result;
}

double scale_factor_from_dpi(std::uint32_t dpi) {
  if (dpi == 0)
    return 1.0;
  return static_cast<double>(dpi) / static_cast<double>(kBaseDpi);
}

std::int32_t to_physical(double logical, double scale_factor) {
  // Halves round away from zero: 5 at 1.5 is 7.5 and becomes 8.
  return static_cast<std::int32_t>(std::lround(logical * scale_factor));
}

}  // namespace tarnwick::win32
