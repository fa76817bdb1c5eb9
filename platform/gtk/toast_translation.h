// Turns a toast (the Windows-style toast document the notification service builds) into a
// freedesktop desktop notification: summary and body from the toast's first and third text
// lines, and the toast's sound as freedesktop sound hints. A document that is not well-formed
// XML 1.0 gives nothing, so the notification is not shown, as the Windows toast layer refuses
// such a document. Pure functions; any thread.
//
// Sounds (toast name -> freedesktop sound-theme name, in the "sound-name" hint):
//   no audio element ("Default")       no sound hint: the notification server's own sound
//   silent toast                       "suppress-sound" hint, no "sound-name"
//   IM, SMS                            message-new-instant
//   Mail                               message-new-email
//   Reminder                           bell
//   Alarm, Alarm2 .. Alarm10           alarm-clock-elapsed
//   Call, Call2 .. Call10              phone-incoming-call
// The looping Windows sounds play once here too: freedesktop sounds do not loop.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/platform.h"

namespace tarnwick::gtk {

// The application name every notification of the program carries.
inline constexpr std::string_view kDesktopNotificationAppName = "Tarnwick";

// One notification as the freedesktop notification service takes it.
struct DesktopNotification {
  std::string app_name{kDesktopNotificationAppName};
  std::string summary;
  std::string body;
  std::optional<std::string> desktop_entry;  // "desktop-entry" hint: the toast's app id
  bool suppress_sound = false;               // "suppress-sound" hint
  std::optional<std::string> sound_name;     // "sound-name" hint
  friend bool operator==(const DesktopNotification&, const DesktopNotification&) = default;
};

// Whether the text is a well-formed XML 1.0 document (libxml2, no network, no diagnostics).
bool is_well_formed_toast_document(std::string_view document);

// The freedesktop sound-theme name for a toast sound name of the table above; nothing for an
// unknown name.
std::optional<std::string_view> freedesktop_sound_name(std::string_view toast_sound);

// The notification to show for the toast, or nothing when its document is not well formed or
// is not a toast document.
std::optional<DesktopNotification> translate_toast(const shell::ToastRequest& toast);

}  // namespace tarnwick::gtk
