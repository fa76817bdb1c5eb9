/*
 * Turns facts about the system into a light or dark frame choice, and a build number into the way
 * to request dark frames.
 */
#include "platform/win32/frame_theme.h"

namespace tarnwick::win32 {

shell::Theme decide_frame_theme(const ThemeFacts& facts) {
  if (!facts.dark_frames_supported) return shell::Theme::kLight;
  // A value that was read overrides the system preference, and any nonzero value means light.
  const bool dark = facts.apps_use_light_theme ? *facts.apps_use_light_theme == 0
                                               : facts.system_prefers_dark;
  if (dark && facts.high_contrast) return shell::Theme::kLight;
  return dark ? shell::Theme::kDark : shell::Theme::kLight;
}

DarkFrameMethod dark_frame_method(std::uint32_t build) {
  DarkFrameMethod method;
  if (build < kFirstDwmDarkFrameBuild) {
    method.kind = DarkFrameMethod::Kind::kWindowProperty;
    method.attribute = 0;
    return method;
  }
  // Build 17763 gets 19 and build 18986 gets 20.
  method.attribute =
      build < kFirstDarkModeAttribute20Build ? kDarkModeAttributeBefore18986 : kDarkModeAttribute;
  return method;
}

}  // namespace tarnwick::win32
