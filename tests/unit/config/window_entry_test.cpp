/*
 * Checks reading a window entry from JSON and writing it back. Reading starts from the defaults of
 * WindowEntry, replaces what the input gives and either returns the entry or an error naming the
 * offending key. The tests cover the defaults, the accepted spellings of a value, the rejected
 * ones, and finally a round trip in which to_json feeds read_window_entry and the result must
 * equal the start. The label is the one key an input must have, so the accepted inputs carry one.
 */
#include "config/window_entry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace tarnwick::config {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

TEST(ConfigWindowEntryRead, LabelAloneGivesTheNewWindowDefaults) {
  auto entry = read_window_entry(json{{"label", "w"}});
  ASSERT_TRUE(entry.ok()) << entry.error();
  WindowEntry expected;
  expected.label = "w";
  // Compares with a default-built entry, which ties the reader to the defaults in the struct. The
  // checks below then pin those defaults, since a change to both would pass here.
  EXPECT_EQ(*entry, expected);
  // The defaults a page gets when it says nothing else.
  EXPECT_TRUE(entry->create && entry->visible && entry->focus && entry->resizable &&
              entry->decorations && entry->closable && entry->minimizable && entry->maximizable);
  EXPECT_FALSE(entry->center || entry->fullscreen || entry->maximized || entry->transparent ||
               entry->always_on_top || entry->skip_taskbar);
  EXPECT_FALSE(entry->x.has_value() || entry->y.has_value());
  EXPECT_EQ(entry->url, "index.html");
}

// Values that are accepted and what they become.
TEST(ConfigWindowEntryRead, AcceptedForms) {
  // Each case carries a predicate for the fields it is about, so a row need not spell out a whole
  // entry.
  struct Case {
    json input;
    std::function<bool(const WindowEntry&)> holds;
    std::string what;
  };
  const Case cases[] = {
      {{{"width", 320}, {"height", 600.5}},
       [](const WindowEntry& e) { return e.width == 320 && e.height == 600.5; },
       "sizes"},
      {{{"x", -20}, {"y", 0}},
       [](const WindowEntry& e) { return e.x == -20.0 && e.y == 0.0; },
       "negative position"},
      {{{"url", "https://example.com/"}, {"title", "鷺影 迷你看盤"}},
       [](const WindowEntry& e) {
         // The title goes through as UTF-8 text beyond ASCII, unchanged byte for byte.
         return e.url == "https://example.com/" && e.title == "鷺影 迷你看盤";
       },
       "texts"},
      {{{"resizable", nullptr}, {"minWidth", nullptr}},
       [](const WindowEntry& e) { return e.resizable && !e.min_width; },
       "null keeps defaults"},
      {{{"unknownKey", {1, 2}}, {"Width", "x"}},
       [](const WindowEntry& e) { return e.width == 800; },
       "unknown keys ignored"},
      {{{"theme", "Dark"}, {"titleBarStyle", "overlay"}},
       [](const WindowEntry& e) {
         // Dark and overlay differ in case from the written form, yet both are read. Writing uses
         // one fixed spelling, as the round trip shows with fluentOverlay.
         return e.theme == WindowTheme::kDark && e.title_bar_style == TitleBarStyle::kOverlay;
       },
       "enums ignore letter case"},
      {{{"backgroundColor", "#fff"}},
       [](const WindowEntry& e) {
         // In the short form each digit stands for two, so f becomes ff, which is 255. Alpha is
         // not given and becomes 255, fully opaque.
         return e.background_color == Rgba{255, 255, 255, 255};
       },
       "short hex colour"},
      {{{"backgroundColor", "#11223344"}},
       [](const WindowEntry& e) {
         // With eight digits the last pair is the alpha: 44 is read as 0x44.
         return e.background_color == Rgba{0x11, 0x22, 0x33, 0x44};
       },
       "hex colour with alpha"},
      {{{"backgroundColor", {1, 2, 3}}},
       [](const WindowEntry& e) {
         // An array of three numbers leaves out the alpha, which again becomes 255.
         return e.background_color == Rgba{1, 2, 3, 255};
       },
       "colour array"},
      {{{"backgroundColor", {{"red", 1}, {"green", 2}, {"blue", 3}, {"alpha", 4}}}},
       [](const WindowEntry& e) {
         return e.background_color == Rgba{1, 2, 3, 4};
       },
       "colour object"},
      {{{"preventOverflow", true}},
       [](const WindowEntry& e) { return e.prevent_overflow == PreventOverflow{}; },
       "overflow flag"},
      {{{"preventOverflow", false}},
       [](const WindowEntry& e) { return !e.prevent_overflow; },
       "overflow off"},
      {{{"preventOverflow", {{"width", 10}, {"height", 20}}}},
       [](const WindowEntry& e) {
         // An object gives a margin, while plain true above turns the option on without one and
         // false leaves it unset.
         return e.prevent_overflow == PreventOverflow{LogicalSize{10, 20}};
       },
       "overflow margin"},
  };
  for (const Case& c : cases) {
    // The table is const, so the label is added to a copy. That keeps the rows down to the keys
    // they are about.
    json input = c.input;
    input["label"] = "w";
    auto entry = read_window_entry(input);
    ASSERT_TRUE(entry.ok()) << c.what << ": " << entry.error();
    EXPECT_TRUE(c.holds(*entry)) << c.what;
  }
}

// An input of the wrong type or range fails the whole read instead of falling back to a default.
// The message must hold the key in backquotes as the JSON spells it, such as `minWidth`, so that
// the user can find it.
TEST(ConfigWindowEntryRead, RejectedFormsNameTheKey) {
  struct Case {
    json input;
    std::string key;
  };
  // The first two rows are not objects, so there is no key to name and the message speaks of a
  // JSON object instead. A null label is refused although null keeps the default for optional
  // keys: the label has no usable default.
  const Case cases[] = {
      {json::array(), "JSON object"},
      {json("main"), "JSON object"},
      {{{"title", "no label"}}, "`label`"},
      {{{"label", nullptr}}, "`label`"},
      {{{"label", 7}}, "`label`"},
      {{{"label", ""}}, "`label`"},
      {{{"label", "has space"}}, "`label`"},
      {{{"label", "w"}, {"width", "800"}}, "`width`"},
      {{{"label", "w"}, {"height", -1}}, "`height`"},
      {{{"label", "w"}, {"minWidth", true}}, "`minWidth`"},
      {{{"label", "w"}, {"x", "10"}}, "`x`"},
      {{{"label", "w"}, {"resizable", "yes"}}, "`resizable`"},
      {{{"label", "w"}, {"alwaysOnTop", 1}}, "`alwaysOnTop`"},
      {{{"label", "w"}, {"url", 5}}, "`url`"},
      {{{"label", "w"}, {"userAgent", {"x"}}}, "`userAgent`"},
      {{{"label", "w"}, {"theme", "blue"}}, "`theme`"},
      {{{"label", "w"}, {"scrollBarStyle", 0}}, "`scrollBarStyle`"},
      {{{"label", "w"}, {"backgroundColor", "#12"}}, "`backgroundColor`"},
      {{{"label", "w"}, {"backgroundColor", "#ggg"}}, "`backgroundColor`"},
      {{{"label", "w"}, {"backgroundColor", {1, 2}}}, "`backgroundColor`"},
      {{{"label", "w"}, {"backgroundColor", {1, 2, 256}}}, "`backgroundColor`"},
      {{{"label", "w"}, {"backgroundColor", {{"red", 1}, {"green", 2}}}}, "`backgroundColor`"},
      {{{"label", "w"}, {"preventOverflow", {{"width", 1}}}}, "`preventOverflow`"},
      {{{"label", "w"}, {"trafficLightPosition", {{"x", 1}}}}, "`trafficLightPosition`"},
      {{{"label", "w"}, {"dataStoreIdentifier", {1, 2, 3}}}, "`dataStoreIdentifier`"},
      {{{"label", "w"}, {"windowEffects", "mica"}}, "`windowEffects`"},
  };
  for (const Case& c : cases) {
    auto entry = read_window_entry(c.input);
    // ASSERT is needed because error() is read next, and it has a meaning only for a failed read.
    ASSERT_FALSE(entry.ok()) << c.input.dump();
    EXPECT_THAT(entry.error(), HasSubstr(c.key)) << c.input.dump();
  }
}

// A field that the writer or the reader forgets comes back as its default, so the final comparison
// notices it only if the value set here differs from that default. A new field should therefore be
// given such a value here.
TEST(ConfigWindowEntryJson, RoundTripKeepsEveryField) {
  WindowEntry entry;
  entry.label = "panel/1";
  entry.create = false;
  entry.url = "mini";
  entry.title = "鷺影";
  // One half is exact in binary, so the comparison after the round trip needs no tolerance.
  entry.width = 320.5;
  entry.min_width = 100;
  entry.max_height = 2000;
  entry.x = -5;
  entry.always_on_top = true;
  entry.allow_link_preview = false;
  entry.theme = WindowTheme::kLight;
  entry.title_bar_style = TitleBarStyle::kTransparent;
  entry.background_color = Rgba{1, 2, 3, 4};
  entry.background_throttling = BackgroundThrottling::kSuspend;
  entry.scroll_bar_style = ScrollBarStyle::kFluentOverlay;
  entry.devtools = false;
  entry.prevent_overflow = PreventOverflow{LogicalSize{4, 8}};
  entry.traffic_light_position = LogicalPosition{12, 14};
  entry.window_effects = json{{"effects", {"mica"}}};
  // The array has 16 bytes; the twelve after 255 are zero. The reader refuses other lengths, such
  // as the three bytes among the rejected forms.
  entry.data_store_identifier = std::array<std::uint8_t, 16>{1, 2, 3, 255};
  entry.parent = "main";
  entry.additional_browser_args = "--flag";

  const json written = to_json(entry);
  EXPECT_EQ(written["alwaysOnTop"], true);
  EXPECT_EQ(written["minWidth"], 100.0);
  EXPECT_EQ(written["scrollBarStyle"], "fluentOverlay");
  // An optional field without a value is left out of the JSON, and reading then finds nothing and
  // keeps it unset.
  EXPECT_FALSE(written.contains("maxWidth"));
  auto read = read_window_entry(written);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(*read, entry);

  // The second trip has nearly everything at its default, which shows that unset optionals and
  // default values survive as well.
  WindowEntry plain;
  plain.label = "w";
  auto read_plain = read_window_entry(to_json(plain));
  ASSERT_TRUE(read_plain.ok()) << read_plain.error();
  EXPECT_EQ(*read_plain, plain);
}

}  // namespace
}  // namespace tarnwick::config
