// The sounds a page may name for a notification, and the audio slot of the toast document that
// each one gives. Names match exactly (letter case counts); anything else is silence. Pure
// functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::notifications {

struct ToastSound {
  enum class Kind {
    kSilent,         // no name, or a name not recognised
    kSystemDefault,  // "Default": the system's own notification sound
    kNamed,          // "IM", "Mail", "Reminder", "SMS"
    kLooping,        // "Alarm", "Alarm2".."Alarm10", "Call", "Call2".."Call10"; played once
  };
  Kind kind = Kind::kSilent;
  std::string name;  // the recognised name; empty for kSilent
  friend bool operator==(const ToastSound&, const ToastSound&) = default;
};

// What the page's `sound` member selects.
ToastSound classify_toast_sound(const std::optional<std::string>& sound);

// The audio slot: `<audio silent="true"/>`, `<audio src="ms-winsoundevent:..."/>`, or empty for
// the system default.
std::string toast_audio_element(const ToastSound& sound);

}  // namespace tarnwick::notifications
