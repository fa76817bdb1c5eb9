/*
 * Feeds JSON texts to read_posted_message and checks what comes back, either the fields of a
 * well-formed message or the error text for a malformed one. The first test reads a message with
 * its options given and one without them. The second walks a table of texts and compares the
 * errors word for word, so a change of wording in the reader shows up here.
 */
#include "bridge/posted_message.h"

#include <gtest/gtest.h>

namespace tarnwick::bridge {
namespace {

TEST(TransportPostedMessage, ReadsEveryField) {
  auto message = read_posted_message(
      R"({"cmd":"plugin:shell|open","callback":1,"error":4294967295,"payload":{"path":"x"},)"
      R"("options":{"headers":{"X-One":"1"},"customProtocolIpcBlocked":true},"invokeKey":"k"})");
  ASSERT_TRUE(message.ok()) << message.error();
  EXPECT_EQ(message->cmd, "plugin:shell|open");
  EXPECT_EQ(message->callback, 1u);
  // 4294967295 is 2^32 - 1, the largest id an unsigned 32-bit field holds; the table below refuses
  // 4294967296, one more.
  EXPECT_EQ(message->error, 4294967295u);
  EXPECT_EQ(message->payload, Json({{"path", "x"}}));
  // The header was written as X-One, so the lookup by x-one also checks that names match without
  // regard to case.
  EXPECT_EQ(message->headers.get("x-one"), "1");
  EXPECT_TRUE(message->custom_protocol_ipc_blocked);
  EXPECT_EQ(message->invoke_key, "k");

  // Options may be left out, which reads as no headers and not blocked. A null payload and an
  // empty key still count as present.
  auto bare =
      read_posted_message(R"({"cmd":"c","callback":0,"error":0,"payload":null,"invokeKey":""})");
  ASSERT_TRUE(bare.ok()) << bare.error();
  EXPECT_FALSE(bare->custom_protocol_ipc_blocked);
  EXPECT_TRUE(bare->headers.empty());
}

TEST(TransportPostedMessage, RefusesMalformedMessages) {
  // Supplies the last two required fields and closes the object, so a case that appends it is
  // wrong only in the part it spells out.
  const std::string tail = R"("payload":null,"invokeKey":"k"})";
  struct Case {
    std::string text;
    std::string error;  // empty: any non-empty text
  };
  const std::vector<Case> cases = {
      {"not json", ""},
      {"[]", "invalid type: array, expected a call message object"},
      {R"({"callback":1,"error":2,)" + tail, "missing field `cmd`"},
      {R"({"cmd":5,"callback":1,"error":2,)" + tail,
       "field `cmd`: invalid type: number, expected a string"},
      {R"({"cmd":"c","callback":-1,"error":2,)" + tail,
       "field `callback`: invalid value: -1, expected an unsigned 32-bit integer"},
      {R"({"cmd":"c","callback":1,"error":4294967296,)" + tail,
       "field `error`: invalid value: 4294967296, expected an unsigned 32-bit integer"},
      {R"({"cmd":"c","callback":1.5,"error":2,)" + tail,
       "field `callback`: invalid type: number, expected an unsigned 32-bit integer"},
      {R"({"cmd":"c","callback":1,"error":2,"invokeKey":"k"})", "missing field `payload`"},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null})", "missing field `invokeKey`"},
      {R"({"cmd":"c","callback":1,"error":2,"options":{"headers":{"bad name":"v"}},)" + tail,
       "invalid header `bad name` `v`"},
      {R"({"cmd":"c","callback":1,"error":2,"options":{"headers":{"X-A":"a\nb"}},)" + tail,
       "invalid header `X-A` `a\nb`"},
      {R"({"cmd":"c","callback":1,"error":2,"options":{"headers":{"X-A":3}},)" + tail,
       "invalid header `X-A` `3`"},
      {R"({"cmd":"c","callback":1,"error":2,"options":{"customProtocolIpcBlocked":"yes"},)" + tail,
       "field `customProtocolIpcBlocked`: invalid type: string, expected a boolean"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto message = read_posted_message(c.text);
    ASSERT_FALSE(message.ok());
    // The wording for text that is not JSON at all is left open; the test asks only for some text.
    if (c.error.empty()) {
      EXPECT_FALSE(message.error().empty());
    } else {
      EXPECT_EQ(message.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tarnwick::bridge
