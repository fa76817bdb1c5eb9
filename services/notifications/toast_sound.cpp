/*
 * Turns the sound name a page gave into a kind, and the kind into the audio part of the toast XML.
 * Classification compares against fixed names and falls back to silence, so an unknown name is not
 * carried into the result. The element builder relies on that: it writes the name as it stands,
 * without escaping.
 */
#include "services/notifications/toast_sound.h"

#include <array>

namespace tarnwick::notifications {
namespace {

constexpr std::string_view kSystemDefault = "Default";
constexpr std::array<std::string_view, 4> kNamedSounds = {"IM", "Mail", "Reminder", "SMS"};
constexpr std::string_view kEventPrefix = "ms-winsoundevent:Notification.";
constexpr std::string_view kLoopingEventPrefix = "ms-winsoundevent:Notification.Looping.";

// "Alarm", "Alarm2" to "Alarm10", and the same for "Call".
bool is_looping_name(std::string_view name) {
  for (std::string_view stem : {std::string_view("Alarm"), std::string_view("Call")}) {
    if (name.substr(0, stem.size()) != stem)
      continue;
    const std::string_view number = name.substr(stem.size());
    // For "Alarm7" the rest is "7" and passes; "Alarm1", "Alarm02" and "Alarm11" fail, as the
    // numbers run from 2 to 10 without leading zeros.
    if (number.empty() || number == "10")
      return true;
    if (number.size() == 1 && number[0] >= '2' && number[0] <= '9')
      return true;
  }
  return false;
}

}  // namespace

ToastSound classify_toast_sound(const std::optional<std::string>& sound) {
  if (!sound)
    return {};
  if (*sound == kSystemDefault)
    return {ToastSound::Kind::kSystemDefault, *sound};
  for (std::string_view name : kNamedSounds) {
    if (*sound == name)
      return {ToastSound::Kind::kNamed, *sound};
  }
  if (is_looping_name(*sound))
    return {ToastSound::Kind::kLooping, *sound};
  return {};
}

std::string toast_audio_element(const ToastSound& sound) {
  switch (sound.kind) {
    case ToastSound::Kind::kSilent:
      return "<audio silent=\"true\"/>";
    case ToastSound::Kind::kSystemDefault:
      // Without an audio element Windows plays its default notification sound.
      return {};
    case ToastSound::Kind::kNamed:
      return "<audio src=\"" + std::string(kEventPrefix) + sound.name + "\"/>";
    case ToastSound::Kind::kLooping:
      return "<audio src=\"" + std::string(kLoopingEventPrefix) + sound.name + "\"/>";
  }
  return {};
}

}  // namespace tarnwick::notifications
