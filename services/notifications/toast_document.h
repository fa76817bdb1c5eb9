// The toast document: the XML text that describes one notification to the system's toast
// layer (three text lines, the audio slot, the binding template). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/notifications/toast_sound.h"

namespace tarnwick::notifications {

// What one toast shows. Unset title or body gives an empty line.
struct ToastContent {
  std::optional<std::string> title;
  std::optional<std::string> body;
  ToastSound sound;
};

// The text as it may stand in the document, as element content or as an attribute value: the
// characters that XML 1.0 does not allow (U+0000 to U+0008, U+000B, U+000C, U+000E to U+001F,
// U+FFFE, U+FFFF) removed, so that one stray byte in a stock name cannot make the toast
// unreadable; &, <, >, " and ' written as the predefined entities; nothing else changes.
std::string escape_toast_text(std::string_view text);

// The leading number of a version text ("10.0.22631" gives 10); 0 when it has none.
int os_major_version(std::string_view version);

// "ToastGeneric" above major version 6, else "ToastText04" (these toasts carry no image).
std::string_view binding_template(int os_major_version);

// The whole document:
//   <toast duration="short" ><visual><binding template="...">
//   <text id="1">title</text><text id="2"></text><text id="3">body</text>
//   </binding></visual>[audio slot]</toast>
// (without the line breaks). The image, progress, scenario and actions slots stay empty.
std::string build_toast_document(const ToastContent& content, int os_major_version);

}  // namespace tarnwick::notifications
