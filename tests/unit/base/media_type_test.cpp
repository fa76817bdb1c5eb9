/*
 * Parses media types and compares their serialized form with the expected text, first over the
 * web-platform-tests data files and then over cases written here. Both conformance tests share one
 * helper, which reports each mismatch and carries on, so one run shows all failing inputs. The
 * cases written here cover parameter handling and bytes that are not UTF-8.
 */
#include "base/media_type.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tarnwick {
namespace {

// Runs every case of one web-platform-tests data file: `input` must serialize to `output`, or
// fail to parse when `output` is null. Strings in the file are comments.
void run_conformance_file(const std::string& file_name) {
  const std::string path = std::string(TARNWICK_WPT_DIR) + "/" + file_name;
  std::ifstream stream(path);
  // The skip returns from this helper only, so a caller must have nothing left to do after the
  // call.
  if (!stream)
    GTEST_SKIP() << "conformance data not found: " << path;
  const nlohmann::json cases = nlohmann::json::parse(stream);

  // Inputs this parser knowingly does not handle, each with its reason. Empty: every case runs.
  const std::set<std::string> skipped = {};

  std::size_t total = 0;
  std::size_t passed = 0;
  for (const auto& entry : cases) {
    if (!entry.is_object())
      continue;
    const std::string input = entry.at("input");
    if (skipped.count(input) != 0)
      continue;
    ++total;
    const auto parsed = parse_media_type(input);
    if (entry.at("output").is_null()) {
      // The message is built only when the expectation fails, which is when parsed holds a value
      // to serialize.
      EXPECT_FALSE(parsed.ok()) << "input: " << input << "\nparsed as: " << parsed->serialize();
      if (!parsed.ok())
        ++passed;
      continue;
    }
    const std::string expected = entry.at("output");
    // There is no value to compare here, so the case is recorded as failed and the loop moves on.
    if (!parsed.ok()) {
      ADD_FAILURE() << "input: " << input << "\nfailed, expected: " << expected;
      continue;
    }
    EXPECT_EQ(parsed->serialize(), expected) << "input: " << input;
    // EXPECT_EQ does not tell whether it held, so the comparison is repeated for the count.
    if (parsed->serialize() == expected)
      ++passed;
  }
  std::cout << "MIME conformance (" << file_name << "): " << passed << " passed / " << total
            << " total\n";
  // Without this, a data file with no usable case would pass.
  EXPECT_GT(total, 0u);
}

TEST(MediaTypeConformance, MimeTypes) {
  run_conformance_file("mime-types.json");
}

TEST(MediaTypeConformance, GeneratedMimeTypes) {
  run_conformance_file("generated-mime-types.json");
}

TEST(MediaType, KeepsParametersInOrderWithQuotesResolved) {
  // Type, subtype and parameter names come out in lower case, and the second charset is dropped
  // because the first one wins. The value a"b is stored without its escape; serialize quotes and
  // escapes it again, while the plain 1 stays unquoted.
  const auto parsed = parse_media_type(" Application/JSON ; Charset=\"a\\\"b\" ;q=1;charset=x ");
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->type, "application");
  EXPECT_EQ(parsed->subtype, "json");
  EXPECT_EQ(parsed->essence(), "application/json");
  const std::vector<std::pair<std::string, std::string>> expected = {{"charset", "a\"b"},
                                                                     {"q", "1"}};
  EXPECT_EQ(parsed->parameters, expected);
  EXPECT_EQ(parsed->serialize(), "application/json;charset=\"a\\\"b\";q=1");
}

TEST(MediaType, TreatsBytesThatAreNotUtf8AsForeign) {
  struct Case {
    std::string input;
    const char* expected;  // nullptr: fails
  };
  // A bad byte in the type or subtype fails the whole parse, but in a parameter value it costs
  // only that parameter, and b=c after it survives. The last row passes its length, 18, because
  // the string would otherwise end at the NUL inside it.
  const Case cases[] = {
      {"te\xffxt/plain", nullptr},
      {"text/pl\xc3", nullptr},
      {"text/plain;a=\xff;b=c", "text/plain;b=c"},
      {"text/plain;a=\"x\xe2\x82\";b=c", "text/plain;b=c"},
      {"text/plain;a=caf\xc3\xa9", "text/plain;a=\"caf\xc3\xa9\""},  // U+00E9 is allowed
      {"text/plain;a=\xe2\x82\xac;b=c", "text/plain;b=c"},           // U+20AC is not
      {std::string("text/plain;a=\0;b=c", 18), "text/plain;b=c"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_media_type(c.input);
    if (c.expected == nullptr) {
      ASSERT_FALSE(parsed.ok()) << c.input;
      EXPECT_EQ(parsed.error(), "unknown content type");
    } else {
      ASSERT_TRUE(parsed.ok()) << c.input;
      EXPECT_EQ(parsed->serialize(), c.expected) << c.input;
    }
  }
}

}  // namespace
}  // namespace tarnwick
