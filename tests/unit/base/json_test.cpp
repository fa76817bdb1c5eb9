/*
 * Parses JSON text and dumps values back to compact text, with success or an error text carried in
 * the parser's result. The tests pin down where errors are reported, how deep nesting may go and
 * what becomes of strings that are not UTF-8.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick {
namespace {

TEST(Json, ParsesOneValue) {
  const auto parsed = parse_json(" {\"a\": [1, -2.5, true, null, \"\\u00e9\"], \"b\": {}} ");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(dump_json(*parsed), "{\"a\":[1,-2.5,true,null,\"é\"],\"b\":{}}");
}

TEST(Json, ParseErrorsNameLineAndColumn) {
  struct Case {
    std::string text;
    const char* where;
  };
  // Lines and columns count from 1, and input that ends too soon is reported one past its last
  // character: "[1, 2" has five characters, so column 6.
  const Case cases[] = {
      {"{\n  \"a\": 1,\n  \"b\": }", "line 3, column 8"},
      {"[1, 2", "line 1, column 6"},
      {"", "line 1, column 1"},
      {"1 2", "line 1, column 3"},
      {"{\"a\": 1} // note", "line 1, column 10"},
      {"\"\xff\"", "line 1, column 2"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_json(c.text);
    ASSERT_FALSE(parsed.ok()) << c.text;
    EXPECT_NE(parsed.error().find(c.where), std::string::npos) << parsed.error();
  }
}

TEST(Json, LimitsNesting) {
  const auto nested = [](std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
  };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).ok());
  // Brackets inside strings do not count.
  EXPECT_TRUE(parse_json("[\"" + std::string(2000, '[') + "\\\"\"]").ok());

  // The text is a single line of opening brackets first, so the first bracket over the limit
  // stands at column kMaxJsonDepth + 1.
  const auto too_deep = parse_json(nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(too_deep.ok());
  const std::string where = "line 1, column " + std::to_string(kMaxJsonDepth + 1);
  EXPECT_NE(too_deep.error().find(where), std::string::npos) << too_deep.error();
  // Depth this great has to come back as an error, not exhaust the stack.
  EXPECT_FALSE(parse_json(nested(1000000)).ok());
}

TEST(Json, DumpReplacesInvalidUtf8) {
  // Both the stray byte and the lead byte cut off by the end of the string become U+FFFD (ef bf
  // bd). The literal is split because a b directly after \xff would be read as another hex digit.
  const Json value = {{"k",
                       "a\xff"
                       "b\xc3"},
                      {"ok", "中"}};
  EXPECT_EQ(dump_json(value),
            "{\"k\":\"a\xef\xbf\xbd"
            "b\xef\xbf\xbd\",\"ok\":\"中\"}");
}

TEST(Json, KindNames) {
  const std::pair<Json, const char*> cases[] = {
      {Json(nullptr), "null"}, {Json(false), "boolean"}, {Json(3), "number"},
      {Json(-3), "number"},    {Json(2u), "number"},     {Json(1.5), "number"},
      {Json("x"), "string"},   {Json::array(), "array"}, {Json::object(), "object"},
  };
  for (const auto& [value, name] : cases)
    EXPECT_STREQ(json_kind_name(value), name) << value;
}

}  // namespace
}  // namespace tarnwick
