#include "bridge/script_template.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace tarnwick::bridge {
namespace {

using nlohmann::json;

// Reads back the value written by json_parse_expression the way a JS engine would: the
// single-quoted literal ends at the first unescaped quote, which must be the last one.
json read_back(const std::string& expression) {
  const std::string head = "JSON.parse('";
  const std::string tail = "')";
  EXPECT_EQ(expression.rfind(head, 0), 0u) << expression;
  std::string decoded;
  std::size_t i = head.size();
  for (; i < expression.size() && expression[i] != '\''; ++i) {
    if (expression[i] != '\\') {
      decoded += expression[i];
      continue;
    }
    ++i;
    if (expression.compare(i, 5, "u2028") == 0 || expression.compare(i, 5, "u2029") == 0) {
      decoded += expression[i + 4] == '8' ? "\u2028" : "\u2029";
      i += 4;
    } else {
      EXPECT_TRUE(expression[i] == '\\' || expression[i] == '\'') << "unexpected escape";
      decoded += expression[i];
    }
  }
  EXPECT_EQ(expression.substr(i), tail) << "the literal ended early in " << expression;
  return json::parse(decoded);
}

TEST(ScriptTemplate, JsonValuesSurviveTheQuotedLiteral) {
  const json cases[] = {
      "main",
      "it's",
      "back\\slash",
      "'); alert(1); ('",
      "\\'); alert(1); //",
      "line\u2028separator\u2029paragraph",
      "\n\t\"quoted\"",
      "台股到價提醒",
      json{{"pattern", "brownfield"}, {"nested", {1, "x'y", nullptr}}},
      nullptr,
      42,
  };
  for (const json& value : cases) {
    const std::string expression = json_parse_expression(value);
    EXPECT_EQ(read_back(expression), value) << expression;
    EXPECT_EQ(expression.find("\u2028"), std::string::npos) << expression;
    EXPECT_EQ(expression.find("\u2029"), std::string::npos) << expression;
    EXPECT_EQ(expression.find('\n'), std::string::npos) << expression;
  }
}

TEST(ScriptTemplate, EscapesExactlyAsAJsonParseCall) {
  EXPECT_EQ(json_parse_expression("windows"), R"(JSON.parse('"windows"'))");
  EXPECT_EQ(json_parse_expression("\\"), R"(JSON.parse('"\\\\"'))");
  EXPECT_EQ(json_parse_expression("a'b"), R"(JSON.parse('"a\'b"'))");
  EXPECT_EQ(json_parse_expression("\u2028"), R"(JSON.parse('"\u2028"'))");
  // A byte that is not UTF-8 does not stop the script from being written.
  EXPECT_EQ(json_parse_expression(std::string("a\xFF")), "JSON.parse('\"a\xEF\xBF\xBD\"')");
}

TEST(ScriptTemplate, FillsBothKindsAndLeavesFilledTextAlone) {
  ScriptTemplateValues values;
  values.json["os_name"] = "__RAW_body__";
  values.raw["body"] = "f(__TEMPLATE_os_name__);";
  const auto filled = fill_script_template(
      "const os = __TEMPLATE_os_name__; __RAW_body__ __TEMPLATE_os_name__", values);
  ASSERT_TRUE(filled.ok()) << filled.error();
  EXPECT_EQ(*filled, R"(const os = JSON.parse('"__RAW_body__"'); f(__TEMPLATE_os_name__); )"
                     R"(JSON.parse('"__RAW_body__"'))");

  const auto untouched = fill_script_template("a __toBridge__ b __TARNWICK_BRIDGE__", {});
  ASSERT_TRUE(untouched.ok()) << untouched.error();
  EXPECT_EQ(*untouched, "a __toBridge__ b __TARNWICK_BRIDGE__");
}

TEST(ScriptTemplate, RefusesPlaceholdersItCannotFill) {
  ScriptTemplateValues values;
  values.json["os_name"] = "windows";
  values.raw["body"] = "";
  struct Case {
    const char* script;
    const char* error_part;
  };
  const Case cases[] = {
      {"x = __TEMPLATE_os_nmae__;", "__TEMPLATE_os_nmae__"},
      {"__RAW_os_name__", "__RAW_os_name__"},      // the name exists, but as JSON only
      {"__TEMPLATE_body__", "__TEMPLATE_body__"},  // and this one as raw only
      {"ok __TEMPLATE_os_name__ then __TEMPLATE_", "malformed"},
      {"__RAW____", "malformed"},
      {"__TEMPLATE_os name__", "malformed"},
  };
  for (const Case& c : cases) {
    const auto filled = fill_script_template(c.script, values);
    ASSERT_FALSE(filled.ok()) << c.script;
    EXPECT_NE(filled.error().find(c.error_part), std::string::npos) << filled.error();
  }
}

}  // namespace
}  // namespace tarnwick::bridge
