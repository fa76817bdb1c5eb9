#include "shell/platform.h"

namespace tarnwick::shell {

std::string_view to_string(Theme theme) {
  return theme == Theme::kDark ? "dark" : "light";
}

}  // namespace tarnwick::shell
