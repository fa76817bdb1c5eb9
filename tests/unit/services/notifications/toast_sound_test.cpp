/*
 * Checks how a sound name from the page is sorted into silent, system default, named or looping,
 * and which audio element each kind produces. Names match exactly, and anything unknown becomes
 * silent instead of an error.
 */
#include "services/notifications/toast_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::notifications {
namespace {

using Kind = ToastSound::Kind;

TEST(ToastSound, RecognisesTheTwentyFiveNamesExactly) {
  std::vector<std::string> looping = {"Alarm", "Call"};
  // Numbering starts at 2 because the first of each series has no number, which is why `Alarm1` is
  // a near miss below. That gives 2 + 9 * 2 = 20 looping names.
  for (int n = 2; n <= 10; ++n) {
    looping.push_back("Alarm" + std::to_string(n));
    looping.push_back("Call" + std::to_string(n));
  }
  const std::vector<std::string> named = {"IM", "Mail", "Reminder", "SMS"};
  // 20 looping and 4 named sounds plus `Default` make 25, a guard on the lists of this test
  // itself.
  EXPECT_EQ(looping.size() + named.size() + 1, 25u);

  EXPECT_EQ(classify_toast_sound("Default"), (ToastSound{Kind::kSystemDefault, "Default"}));
  for (const std::string& name : named) {
    EXPECT_EQ(classify_toast_sound(name), (ToastSound{Kind::kNamed, name}));
  }
  for (const std::string& name : looping) {
    EXPECT_EQ(classify_toast_sound(name), (ToastSound{Kind::kLooping, name}));
  }
}

TEST(ToastSound, AnythingElseIsSilent) {
  const std::vector<std::string> near_misses = {
      "default", "DEFAULT", "im",    "mail",  "Alarm1", "Alarm11",  "Alarm0",       "Alarm02",
      "Call1",   "alarm",   " Mail", "Mail ", "",       "Alarm10x", "Looping.Alarm"};
  EXPECT_EQ(classify_toast_sound(std::nullopt).kind, Kind::kSilent);
  for (const std::string& name : near_misses) {
    EXPECT_EQ(classify_toast_sound(name).kind, Kind::kSilent) << "'" << name << "'";
  }
}

TEST(ToastSound, AudioElements) {
  EXPECT_EQ(toast_audio_element({}), "<audio silent=\"true\"/>");
  // An empty string means no audio element, which leaves the choice of sound to the system.
  EXPECT_EQ(toast_audio_element(classify_toast_sound("Default")), "");
  EXPECT_EQ(toast_audio_element(classify_toast_sound("IM")),
            "<audio src=\"ms-winsoundevent:Notification.IM\"/>");
  EXPECT_EQ(toast_audio_element(classify_toast_sound("Call3")),
            "<audio src=\"ms-winsoundevent:Notification.Looping.Call3\"/>");
}

}  // namespace
}  // namespace tarnwick::notifications
