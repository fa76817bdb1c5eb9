// Opens links through GIO: with the desktop's default handler for the link's scheme (the
// user's choices in mimeapps.list included), or with a named program started directly, the
// link being its one argument.
#pragma once

#include "shell/platform.h"

namespace tarnwick::gtk {

// Any thread; it may block while the handler starts.
class GtkLauncher : public shell::Launcher {
 public:
  Result<void> open(std::string_view target, std::optional<std::string_view> program) override;
};

}  // namespace tarnwick::gtk
