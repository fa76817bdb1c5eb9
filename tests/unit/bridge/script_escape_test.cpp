/*
 * Checks the functions that turn text and JSON into script source: js_string_literal, script_json
 * and script_json_value, json_parse_expression and result_script. The method is a round trip: the
 * output is parsed again and must equal the input, while characters that could end a literal, a
 * line or a script element must not occur in it. unwrap_parse_literal plays the part of the script
 * engine for the JSON.parse form, undoing the literal's escapes before the JSON parser sees the
 * text.
 */
#include "bridge/script_escape.h"

#include <gtest/gtest.h>

#include "base/json.h"

namespace tarnwick::bridge {
namespace {

// Texts a page could send to break out of a literal or a <script> element.
const std::vector<std::string> kHostileTexts = {
    "plain",
    "\"); alert(1); (\"",
    "back\\slash\\\"",
    "</script><script>alert(1)</script>",
    "<!-- comment -->",
    "line\xE2\x80\xA8sep\xE2\x80\xA9",
    "new\nline\r\ttab\x01\x1f\x7f",
    "'single' `tick` ${x}",
    "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80",
};

TEST(ScriptEscape, StringLiteralReadsBackExactlyAndHidesNothingDangerous) {
  for (const auto& text : kHostileTexts) {
    SCOPED_TRACE(text);
    const std::string literal = js_string_literal(text);
    auto parsed = parse_json(literal);
    // A failed parse has to stop the test, since the next line reads the value.
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->get<std::string>(), text);
    EXPECT_EQ(literal.find('<'), std::string::npos);
    // These bytes are U+2028 and U+2029 in UTF-8; older script engines end a line at them even
    // inside a string literal.
    EXPECT_EQ(literal.find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_EQ(literal.find("\xE2\x80\xA9"), std::string::npos);
    // Control characters have to appear as escapes. The cast is needed where char is signed, as
    // the bytes of non-ASCII text would compare as negative.
    for (char c : literal)
      EXPECT_GE(static_cast<unsigned char>(c), 0x20);
  }
}

TEST(ScriptEscape, StringLiteralReplacesBytesThatAreNotUtf8) {
  // The literal is split because b is a hex digit and would be read as part of the \xFF escape.
  // 0xFF is not valid in UTF-8 and 0xC3 lacks its second byte, so each becomes U+FFFD, the bytes
  // EF BF BD.
  auto parsed =
      parse_json(js_string_literal("a\xFF"
                                   "b\xC3"));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->get<std::string>(),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(ScriptEscape, ScriptJsonKeepsTheValueAndEscapesInsideStrings) {
  for (const auto& text : kHostileTexts) {
    SCOPED_TRACE(text);
    const Json value = {{"k", text}, {"list", {1, text}}};
    const std::string safe = script_json_value(value);
    EXPECT_EQ(safe.find('<'), std::string::npos);
    EXPECT_EQ(safe.find("\xE2\x80\xA8"), std::string::npos);
    auto parsed = parse_json(safe);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, value);
  }
  // Cut-off JSON and a valid number followed by script text are both refused, so nothing but one
  // whole value gets through.
  EXPECT_FALSE(script_json(std::string_view("{\"a\":")).ok());
  EXPECT_FALSE(script_json(std::string_view("1); alert(1")).ok());
}

// The text inside JSON.parse('...') with the literal's escapes undone, or nullopt when the
// script holds no wrapped form.
std::optional<std::string> unwrap_parse_literal(const std::string& script) {
  const std::string open = "JSON.parse('";
  auto start = script.find(open);
  if (start == std::string::npos)
    return std::nullopt;
  std::string out;
  for (std::size_t i = start + open.size(); i < script.size(); ++i) {
    if (script[i] == '\'')
      return out;
    if (script[i] == '\\') {
      // After a backslash, n and r stand for line breaks and any other character for itself, which
      // covers the escaped quote and backslash. This is enough for the texts tested here; it is
      // not a full reader of script literals.
      const char next = script[++i];
      out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    } else {
      out += script[i];
    }
  }
  return std::nullopt;
}

TEST(ScriptEscape, JsonParseExpressionReadsBackEveryValue) {
  const Json cases[] = {
      "main",
      "it's",
      "back\\slash",
      "'); alert(1); ('",
      "\\'); alert(1); //",
      "line\u2028separator\u2029paragraph",
      "\n\t\"quoted\"",
      "</script><script>alert(1)</script>",
      "台股到價提醒",
      Json{{"pattern", "brownfield"}, {"nested", {1, "x'y", nullptr}}},
      nullptr,
      42,
  };
  for (const Json& value : cases) {
    const std::string expression = json_parse_expression(value);
    SCOPED_TRACE(expression);
    EXPECT_EQ(expression.rfind("JSON.parse('", 0), 0u);
    auto literal = unwrap_parse_literal(expression);
    ASSERT_TRUE(literal.has_value());
    auto parsed = parse_json(*literal);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(*parsed, value);
    for (const char* banned : {"\u2028", "\u2029", "\n", "<"}) {
      EXPECT_EQ(expression.find(banned), std::string::npos) << banned;
    }
  }
  EXPECT_EQ(json_parse_expression("windows"), R"(JSON.parse('"windows"'))");
  EXPECT_EQ(json_parse_expression("a'b"), R"(JSON.parse('"a\'b"'))");
  EXPECT_EQ(json_parse_expression("\u2028"), R"(JSON.parse('"\\u2028"'))");
  // A byte that is not UTF-8 does not stop the script from being written.
  EXPECT_EQ(json_parse_expression(std::string("a\xFF")), "JSON.parse('\"a\xEF\xBF\xBD\"')");
}

TEST(ScriptEscape, ResultScriptWrapsOnlyLargeObjectsAndArrays) {
  // {"s":"'\\xxx..."} of an exact length.
  auto object_of_length = [](std::size_t length) {
    std::string text = "{\"s\":\"'\\\\";
    // The opening is 9 characters and the closing 2, so length 10240 takes 10229 x's. A length
    // below 11 would wrap around in this unsigned subtraction.
    text += std::string(length - text.size() - 2, 'x');
    text += "\"}";
    return text;
  };
  struct Case {
    std::string json;
    bool wrapped;
  };
  std::string array = "[0";
  while (array.size() < 20000)
    array += ",0";
  array += "]";
  // 10240 bytes stay inline and 10241 are wrapped, which pins the limit. The string of 20002 bytes
  // shows that size alone does not cause wrapping.
  const std::vector<Case> cases = {
      {object_of_length(10240), false},
      {object_of_length(10241), true},
      {array, true},
      {"\"" + std::string(20000, 'a') + "\"", false},
      {"null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json.size());
    auto script = result_script(7, c.json);
    ASSERT_TRUE(script.ok()) << script.error();
    EXPECT_TRUE(script->find("runCallback(7, ") != std::string::npos);
    auto unwrapped = unwrap_parse_literal(*script);
    EXPECT_EQ(unwrapped.has_value(), c.wrapped);
    if (unwrapped) {
      // The wrapped text must be the given JSON byte for byte, including its quote and its pair of
      // backslashes.
      EXPECT_EQ(*unwrapped, c.json);
    }
  }
  EXPECT_FALSE(result_script(1, "not json").ok());
}

}  // namespace
}  // namespace tarnwick::bridge
