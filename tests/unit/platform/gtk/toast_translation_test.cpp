// Built only where the test binary links the gtk backend (which brings libxml2).
#if defined(TARNWICK_TEST_GTK_BACKEND)

#include "platform/gtk/toast_translation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/notifications/toast_document.h"

namespace tarnwick::gtk {
namespace {

using notifications::build_toast_document;
using notifications::classify_toast_sound;

// Only app_id and document are filled in, so the summary and body that translate_toast returns can
// only have been read back out of the document. Using the real builder and sound classifier makes
// each case a round trip: what the builder escapes, the translation has to decode exactly once.
shell::ToastRequest toast_of(std::optional<std::string> title, std::optional<std::string> body,
                             std::optional<std::string> sound = std::nullopt) {
  shell::ToastRequest toast;
  toast.app_id = "com.tarnwick.desktop";
  toast.document = build_toast_document({title, body, classify_toast_sound(sound)}, 10);
  return toast;
}

TEST(ToastTranslation, LinesBecomeSummaryAndBodyLiterally) {
  struct Case {
    std::optional<std::string> title;
    std::optional<std::string> body;
  };
  const std::vector<Case> cases = {
      {"Alert", std::nullopt},      {R"(<b>"A&B" 'x'</b>)", R"(1 < 2 && 3 > 2)"},
      {"&amp;", "&#65;"},           {"", "台積電 ≥ 600"},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.value_or("(none)"));
    auto notification = translate_toast(toast_of(c.title, c.body));
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(notification.has_value());
    EXPECT_EQ(notification->app_name, "Tarnwick");
    // A missing line and an empty one both come out as "". A title of "&amp;" must come back as
    // those same five characters, not as "&", and markup such as <b> stays plain text.
    EXPECT_EQ(notification->summary, c.title.value_or(""));
    EXPECT_EQ(notification->body, c.body.value_or(""));
    EXPECT_EQ(notification->desktop_entry, "com.tarnwick.desktop");
  }
}

TEST(ToastTranslation, SoundsBecomeHints) {
  struct Case {
    std::optional<std::string> sound;
    // Independent of sound_name: "Default" expects neither suppression nor a name, while a missing
    // sound and the lowercase "default" both expect suppression.
    bool suppress;
    std::optional<std::string> sound_name;
  };
  const std::vector<Case> cases = {
      {std::nullopt, true, std::nullopt},
      {"default", true, std::nullopt},
      {"Default", false, std::nullopt},
      {"IM", false, "message-new-instant"},
      {"SMS", false, "message-new-instant"},
      {"Mail", false, "message-new-email"},
      {"Reminder", false, "bell"},
      {"Alarm5", false, "alarm-clock-elapsed"},
      {"Call10", false, "phone-incoming-call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound.value_or("(none)"));
    auto notification = translate_toast(toast_of("t", std::nullopt, c.sound));
    ASSERT_TRUE(notification.has_value());
    EXPECT_EQ(notification->suppress_sound, c.suppress);
    EXPECT_EQ(notification->sound_name, c.sound_name);
  }
}

TEST(ToastTranslation, EveryRecognisedNameHasASoundThemeName) {
  std::vector<std::string> names = {"IM", "Mail", "Reminder", "SMS", "Alarm", "Call"};
  // Numbering starts at 2 because the first sound of each family has no number: "Alarm", then
  // "Alarm2" to "Alarm10". With the six names above this makes 24.
  for (int n = 2; n <= 10; ++n) {
    names.push_back("Alarm" + std::to_string(n));
    names.push_back("Call" + std::to_string(n));
  }
  for (const std::string& name : names)
    EXPECT_TRUE(freedesktop_sound_name(name)) << name;
  // The lookup is exact and case-sensitive. "Alarm1" and "Alarm11" sit just outside the numbered
  // range, "im" differs from "IM" only in case, and "Default" has no theme name although it is an
  // audible sound.
  for (const char* name : {"Default", "default", "Alarm1", "Alarm11", "Call0", "im", ""}) {
    EXPECT_FALSE(freedesktop_sound_name(name)) << name;
  }
}

TEST(ToastTranslation, DocumentsThatAreNotWellFormedShowNothing) {
  // XML 1.0 has no way to write the character U+0001, and the byte 0xff never occurs in UTF-8, so
  // escaping by the builder cannot rescue either text.
  EXPECT_FALSE(translate_toast(toast_of("price\x01", "b")).has_value());
  EXPECT_FALSE(translate_toast(toast_of("t", "bad \xff byte")).has_value());
  struct Case {
    const char* document;
    bool well_formed;
  };
  // The second document differs from the first by an entity without its semicolon, "&amp b", which
  // is enough to reject the whole document. An empty string has no root element and is rejected
  // too.
  const std::vector<Case> cases = {
      {"<toast><visual><binding><text id=\"1\">a</text></binding></visual></toast>", true},
      {"<toast><visual><binding><text id=\"1\">a &amp b</text></binding></visual></toast>", false},
      {"<toast><visual>", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(is_well_formed_toast_document(c.document), c.well_formed);
    shell::ToastRequest toast;
    toast.document = c.document;
    // Both functions must agree on each document. The request has no app_id here, so the accepted
    // case also shows that a toast without one is still translated.
    EXPECT_EQ(translate_toast(toast).has_value(), c.well_formed);
  }
  // Well-formed XML is not enough: the root element has to be a toast.
  shell::ToastRequest other_root;
  other_root.document = "<notification/>";
  EXPECT_FALSE(translate_toast(other_root).has_value());
}

}  // namespace
}  // namespace tarnwick::gtk

#endif  // TARNWICK_TEST_GTK_BACKEND
