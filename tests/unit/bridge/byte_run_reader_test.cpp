#include "bridge/byte_run_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json.h"

namespace tarnwick::bridge {
namespace {

// `count` byte values cycling through 0..255, written with the given separator.
std::string byte_run(std::size_t count, std::string_view separator = ",") {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0)
      text += separator;
    text += std::to_string(i % 256);
  }
  return text + "]";
}

// Long runs of byte values, and texts that look like one but are not, read, once unpacked, to
// the very value the general reader gives.
TEST(ByteRunReader, ReadsWhatTheGeneralReaderReads) {
  const std::string run = byte_run(kByteRunMinimum);
  const std::string spaced = byte_run(kByteRunMinimum + 3, " ,\n\t");
  const std::string short_run = byte_run(kByteRunMinimum - 1);
  const std::string tail = run.substr(1);  // "0,1,...]" after a first item of another kind
  const std::vector<std::string> texts = {
      run,
      R"({"rgba":)" + run + R"(,"width":1,"other":)" + spaced + "}",
      "[" + run + "," + run + ",[[]]," + short_run + "]",
      R"({"a":"[)" + tail + R"(","b":)" + run + "}",  // a run's text inside a string is text
      std::string(R"({"s":"\\","b":)") + run + "}",   // an escaped backslash ends no string
      R"({"k\"[":)" + run + "}",
      "[256," + tail,
      "[-1," + tail,
      "[1.0," + tail,
      "[1e2," + tail,
      "[null," + tail,
      "[" + tail.substr(0, tail.size() - 1) + ",1000]",
      " \n" + run + " \n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 60));
    auto expected = parse_json(text);
    ASSERT_TRUE(expected) << expected.error();
    auto read = parse_call_json(text);
    ASSERT_TRUE(read) << read.error();
    unpack_byte_runs(*read);
    EXPECT_EQ(*read, *expected);
  }
}

// A long run stays packed until unpacked: one binary value holding the bytes, in the run's place.
TEST(ByteRunReader, KeepsLongRunsPacked) {
  const std::string text = R"({"rgba":)" + byte_run(kByteRunMinimum) + R"(,"short":[1,2]})";
  auto read = parse_call_json(text);
  ASSERT_TRUE(read) << read.error();
  const Json& rgba = read->at("rgba");
  ASSERT_TRUE(rgba.is_binary());
  ASSERT_EQ(rgba.get_binary().size(), kByteRunMinimum);
  EXPECT_EQ(rgba.get_binary()[255], 255);
  EXPECT_EQ(rgba.get_binary()[256], 0);
  EXPECT_EQ(read->at("short"), Json::parse("[1,2]"));
  EXPECT_STREQ(json_kind_name(rgba), "array");
}

// A text that does not read fails with the general reader's own text, position included.
TEST(ByteRunReader, FailsAsTheGeneralReaderFails) {
  const std::string run = byte_run(kByteRunMinimum);
  std::string deep;
  for (std::size_t i = 0; i <= kMaxJsonDepth; ++i)
    deep += "[";
  const std::vector<std::string> texts = {
      run + ",",
      "{\"a\":" + run,
      "{\"a\" " + run + "}",
      "[" + run + ",]",
      run.substr(0, run.size() - 1),
      deep + run,
      run + "\"",
      "[01," + run.substr(1),  // a leading zero
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40) + " ... " +
                 text.substr(text.size() > 20 ? text.size() - 20 : 0));
    auto expected = parse_json(text);
    ASSERT_FALSE(expected);
    auto read = parse_call_json(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), expected.error());
  }
}

}  // namespace
}  // namespace tarnwick::bridge
