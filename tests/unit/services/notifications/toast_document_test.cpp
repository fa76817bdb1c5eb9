/*
 * Checks the XML text built for a toast, partly by comparing strings and partly by reading it back
 * with an XML parser. Title, body and sound come in as a ToastContent, and the major OS version
 * selects the template. Text is escaped and stripped of characters XML forbids before it enters
 * the document. The parser tests matter because a document can look right as a string and still be
 * unreadable to a loader.
 */
#include "services/notifications/toast_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "unit/services/notifications/toast_xml.h"

namespace tarnwick::notifications {
namespace {

using testing::Attributes;
using testing::parse_toast_xml;

// The title goes to text 1 and the body to text 3. Text 2 stays empty but present, and a missing
// body leaves its element in place. The default sound value gives the silent audio element.
TEST(ToastDocument, HasTheFixedShapeWithSlotsInOrder) {
  const ToastContent content{"Alert", std::nullopt, {}};
  EXPECT_EQ(build_toast_document(content, 10),
            "<toast duration=\"short\" ><visual><binding template=\"ToastGeneric\">"
            "<text id=\"1\">Alert</text><text id=\"2\"></text><text id=\"3\"></text>"
            "</binding></visual><audio silent=\"true\"/></toast>");
}

TEST(ToastDocument, TemplateFollowsTheOsMajorVersion) {
  struct Case {
    const char* version;
    int major;
    const char* binding;
  };
  // Digits are read up to the first other character, so `6.1.0-18-amd64` gives 6. Text without
  // leading digits gives 0, which selects the older template just as 6 does; 7 already selects the
  // newer one.
  const std::vector<Case> cases = {
      {"10.0.22631", 10, "ToastGeneric"},
      {"7", 7, "ToastGeneric"},
      {"6.3.9600", 6, "ToastText04"},
      {"6.1.0-18-amd64", 6, "ToastText04"},
      {"", 0, "ToastText04"},
      {"unknown", 0, "ToastText04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(os_major_version(c.version), c.major);
    const std::string document = build_toast_document({"t", "b", {}}, os_major_version(c.version));
    EXPECT_NE(document.find(std::string("template=\"") + c.binding + "\""), std::string::npos);
  }
}

TEST(ToastDocument, EscapesExactlyTheFiveCharacters) {
  EXPECT_EQ(escape_toast_text(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  // The ampersand is escaped even where it begins an entity, so text that looks like an entity is
  // shown as typed.
  EXPECT_EQ(escape_toast_text("&amp; stays literal"), "&amp;amp; stays literal");
  // Everything else passes unchanged, tab, line breaks and non-ASCII text included.
  EXPECT_EQ(escape_toast_text("台股 \t\n\r ]]> ;\x7f"), "台股 \t\n\r ]]&gt; ;\x7f");
}

// The characters XML 1.0 forbids are removed wherever they stand; their neighbours stay.
TEST(ToastDocument, CharactersXmlForbidsAreRemoved) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  // The first row passes its length explicitly, because a string built from the literal alone
  // would end at the zero byte. U+FFFE and U+FFFF are three bytes each in UTF-8 and are removed as
  // a unit; their neighbours U+FFFC and U+FFFD share the first two bytes and must stay.
  const std::vector<Case> cases = {
      {std::string("a\0b", 3), "ab"},
      {"price\x01", "price"},
      {"\x02\x03\x04\x05\x06\x07\x08", ""},
      {"\x0b\x0c|\x0e\x0f\x10\x1e\x1f", "|"},
      {"tab\tlf\ncr\r", "tab\tlf\ncr\r"},
      {"2330\xEF\xBF\xBE台積電\xEF\xBF\xBF", "2330台積電"},      // U+FFFE, U+FFFF
      {"\xEF\xBF\xBD\xEF\xBF\xBC", "\xEF\xBF\xBD\xEF\xBF\xBC"},  // U+FFFD, U+FFFC stay
      {"<\x01&\x1f>", "&lt;&amp;&gt;"},
      {"\xEF\xBF", "\xEF\xBF"},  // a cut-off sequence is not one of the two
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(escape_toast_text(c.text), c.escaped);
  }
}

// Every document is read back with the XML parser: the lines come back as the page wrote them.
TEST(ToastDocument, LinesReadBackLiterallyThroughAnXmlParser) {
  struct Case {
    const char* what;
    std::optional<std::string> title;
    std::optional<std::string> body;
  };
  // The markup-looking body would close its text element and add an audio element if it were not
  // escaped. The entity rows must come back as the typed characters, not as `<` or `A`.
  const std::vector<Case> cases = {
      {"plain", "Alert", "TSMC reached 600"},
      {"five special characters", R"(<b>"A&B" 'x'</b>)", R"(1 < 2 && 3 > 2 "q" 'a')"},
      {"entity text stays text", "&lt;", "&#x41;"},
      {"no title, no body", std::nullopt, std::nullopt},
      {"empty title", "", "body"},
      {"markup-looking body", "t", "</text><audio src=\"x\"/><text id=\"3\">"},
      {"non-ASCII", "鷺影 台股到價提醒", "2330 台積電 ≥ 600"},
      {"line breaks", "a\nb", "c\n\nd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string document = build_toast_document({c.title, c.body, {}}, 10);
    const auto parsed = parse_toast_xml(document);
    // Fatal, because the checks below dereference the parsed toast.
    ASSERT_TRUE(parsed.has_value()) << document;
    EXPECT_EQ(parsed->root_name, "toast");
    EXPECT_EQ(parsed->root_attributes, (Attributes{{"duration", "short"}}));
    EXPECT_EQ(parsed->root_children, (std::vector<std::string>{"visual", "audio"}));
    EXPECT_EQ(parsed->binding_attributes, (Attributes{{"template", "ToastGeneric"}}));
    // A missing title and an empty title read back the same, as an empty text, so the expected
    // value uses an empty string for both.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"1", c.title.value_or("")}, {"2", ""}, {"3", c.body.value_or("")}};
    EXPECT_EQ(parsed->texts, expected);
  }
}

TEST(ToastDocument, AudioSlotFollowsTheSound) {
  struct Case {
    std::optional<std::string> sound;
    std::optional<Attributes> audio;  // nothing: no audio element
  };
  const Attributes silent = {{"silent", "true"}};
  // An unknown name such as `Beep` is silent, which is not the same as `Default`: silence needs an
  // explicit element, whereas the default sound is expressed by leaving the element out.
  const std::vector<Case> cases = {
      {std::nullopt, silent},
      {"default", silent},
      {"Beep", silent},
      {"Default", std::nullopt},
      {"Mail", Attributes{{"src", "ms-winsoundevent:Notification.Mail"}}},
      {"SMS", Attributes{{"src", "ms-winsoundevent:Notification.SMS"}}},
      {"Alarm5", Attributes{{"src", "ms-winsoundevent:Notification.Looping.Alarm5"}}},
      {"Call10", Attributes{{"src", "ms-winsoundevent:Notification.Looping.Call10"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound.value_or("(none)"));
    const std::string document =
        build_toast_document({"Alert", std::nullopt, classify_toast_sound(c.sound)}, 10);
    // Looks at the raw text as well as the parsed form, so the absence of the element is confirmed
    // without relying on the parser.
    EXPECT_EQ(document.find("<audio") != std::string::npos, c.audio.has_value()) << document;
    // The search is case-sensitive, so `Looping` inside a sound's source does not match; a
    // lower-case `loop` attribute would.
    EXPECT_EQ(document.find("loop"), std::string::npos) << "looping sounds play once";
    const auto parsed = parse_toast_xml(document);
    ASSERT_TRUE(parsed.has_value()) << document;
    EXPECT_EQ(parsed->audio, c.audio);
  }
}

// A price alert is not lost for a stray control byte in a stock name: the toast still reads.
TEST(ToastDocument, ForbiddenCharactersLeaveAReadableDocument) {
  // Removing a forbidden character leaves no gap: `2330\x01 price` becomes `2330 price` with its
  // single original space.
  const std::string document =
      build_toast_document({"2330\x01 price\x1f", "body\x0b\xEF\xBF\xBF & more", {}}, 10);
  const auto parsed = parse_toast_xml(document);
  ASSERT_TRUE(parsed.has_value()) << document;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"1", "2330 price"}, {"2", ""}, {"3", "body & more"}};
  EXPECT_EQ(parsed->texts, expected);
}

}  // namespace
}  // namespace tarnwick::notifications
