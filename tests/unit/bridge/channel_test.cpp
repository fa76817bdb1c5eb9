#include "bridge/channel.h"

#include <gtest/gtest.h>

#include "bridge/channel_service.h"
#include "bridge/page_api.h"
#include "fake_bridge_host.h"

namespace tarnwick::bridge {
namespace {

using testing::FakeBridgeHost;

// The data id named in a fetch script, or nullopt when the script fetches nothing.
std::optional<std::uint32_t> fetched_id(const std::string& script) {
  // Both the header name and the fetch command must appear, so an inline script is told apart from
  // a fetch script before any number is parsed.
  const auto header = script.find(page_api::kChannelDataIdHeader);
  if (header == std::string::npos ||
      script.find(page_api::kChannelFetchFullName) == std::string::npos) {
    return std::nullopt;
  }
  // The search starts at the header name, and 3 is the length of colon, space and quote. For a
  // script containing `: "17"` this lands on the 1, and the next quote gives a length of 2, so
  // "17" is parsed.
  const auto at = script.find(": \"", header) + 3;
  return static_cast<std::uint32_t>(std::stoul(script.substr(at, script.find('"', at) - at)));
}

// The first document of each web view of the fake host.
const BodyOwner kMain{"main", 1};
const BodyOwner kMini{"mini", 1};

// Runs the fetch command with the given header value, as sent by `caller`.
CallOutcome fetch(ChannelDataQueue& queue, std::optional<std::string> header,
                  const BodyOwner& caller = kMain) {
  // A fresh service serves each call, so whatever must last from one fetch to the next has to live
  // in the queue passed in.
  ChannelService service(queue);
  CommandCall call;
  call.command = std::string(page_api::kChannelFetchCommand);
  call.call.webview_label = caller.webview_label;
  call.call.document = caller.document;
  if (header)
    call.call.headers.set(page_api::kChannelDataIdHeader, *header);
  CallOutcome outcome;
  // The responder writes to a local by reference, so the answer has to arrive before this function
  // returns.
  call.responder = Responder([&](CallOutcome o) { outcome = std::move(o); });
  EXPECT_TRUE(service.handle(call));
  return outcome;
}

// The id is an unsigned 32-bit decimal with an optional plus sign: 4294967295 is read, 4294967296
// is refused. A minus sign, a space, missing digits or another prefix gives the format error,
// which quotes the value as sent. Values that are not strings get a type error instead.
TEST(ChannelReference, ReadsTheCallbackId) {
  const std::string bad_suffix = "`, expected a string in the `__CHANNEL__:ID` format";
  const std::vector<std::pair<Json, std::string>> cases = {
      {"__CHANNEL__:5", ""},
      {"__CHANNEL__:+4294967295", ""},
      {"__CHANNEL__:", "invalid channel value `__CHANNEL__:" + bad_suffix},
      {"__CHANNEL__:4294967296", "invalid channel value `__CHANNEL__:4294967296" + bad_suffix},
      {"__CHANNEL__:-1", "invalid channel value `__CHANNEL__:-1" + bad_suffix},
      {"__CHANNEL__: 5", "invalid channel value `__CHANNEL__: 5" + bad_suffix},
      {"CHANNEL:5", "invalid channel value `CHANNEL:5" + bad_suffix},
      {5, "invalid type: number, expected a string"},
      {nullptr, "invalid type: null, expected a string"},
  };
  for (const auto& [value, error] : cases) {
    SCOPED_TRACE(value.dump());
    auto id = read_channel_reference(value);
    // Accepted references are listed with an empty text, because error() is expected to be empty
    // on success. One comparison therefore covers both outcomes.
    EXPECT_EQ(id.error(), error);
  }
  EXPECT_EQ(read_channel_reference("__CHANNEL__:+4294967295").value(), 4294967295u);
}

TEST(ChannelReference, ArgumentOpensAChannelToTheCaller) {
  FakeBridgeHost host;
  ChannelDataQueue queue;
  CommandCall call;
  call.command = "stream";
  call.call.webview_label = "mini";
  call.call.body = Json{{"onEvent", "__CHANNEL__:3"}, {"bad", "x"}};
  auto channel = read_channel_arg(call, "onEvent", host, queue);
  ASSERT_TRUE(channel.ok()) << channel.error();
  EXPECT_EQ((*channel)->callback_id(), 3u);
  EXPECT_EQ((*channel)->webview_label(), "mini");
  EXPECT_EQ(
      read_channel_arg(call, "bad", host, queue).error(),
      "invalid args `bad` for command `stream`: invalid channel value `x`, expected a string in "
      "the `__CHANNEL__:ID` format");
}

TEST(ChannelSend, InlineUpToTheLimitsThenQueued) {
  FakeBridgeHost host;
  ChannelDataQueue queue;
  // The two quotes count towards the size of the JSON text, hence size - 2 letters: 8191 gives
  // 8189 letters plus 2 quotes.
  auto json_of_size = [](std::size_t size) {
    return ChannelBody::json("\"" + std::string(size - 2, 'a') + "\"");
  };
  struct Case {
    ChannelBody body;
    bool queued;
  };
  // Each pair straddles a limit. JSON text is inline at 8191 bytes and queued at 8192, raw bytes
  // are inline at 1023 and queued at 1024, so the limit itself already counts as too large.
  std::vector<Case> cases;
  cases.push_back({json_of_size(8191), false});
  cases.push_back({json_of_size(8192), true});
  cases.push_back({ChannelBody::raw(Bytes(1023, 1)), false});
  cases.push_back({ChannelBody::raw(Bytes(1024, 1)), true});
  Channel channel(9, kMain, host, queue);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const ChannelBody sent = cases[i].body;
    ASSERT_TRUE(channel.send(cases[i].body).ok());
    // Inline or queued, a message costs exactly one script, and indexes run from 0 in sending
    // order across both ways. That lets the loop counter serve as the expected index.
    const std::string script = host.take_single_script();
    const std::string index = "index: " + std::to_string(i) + " }";
    EXPECT_NE(script.find(index), std::string::npos) << script.substr(0, 200);
    auto id = fetched_id(script);
    EXPECT_EQ(id.has_value(), cases[i].queued);
    if (!id)
      continue;
    EXPECT_NE(script.find("{ message: response, " + index), std::string::npos);
    // The fetch runs as kMain, the owner the channel was opened for. Another owner would be told
    // that the data is not found.
    CallOutcome outcome = fetch(queue, std::to_string(*id));
    ASSERT_FALSE(outcome.is_error()) << outcome.error_value;
    if (sent.kind == ChannelBody::Kind::kJson) {
      EXPECT_EQ(outcome.json_text, sent.json_text);
    } else {
      EXPECT_EQ(outcome.bytes, sent.bytes);
    }
  }
  EXPECT_TRUE(host.take_scripts().empty());  // nothing more until the channel goes
}

// The cap of 5000 matters here: the 2000 raw bytes are queued and never fetched, so 4000 more
// would make 6000 and are refused. Three sends succeeded with indexes 0, 1 and 2, so the end
// record carries 3, the count and also the next unused index.
TEST(ChannelSend, EndRecordCountsTheMessagesSent) {
  FakeBridgeHost host;
  ChannelDataQueue queue(5000);
  {
    auto channel = std::make_shared<Channel>(4, kMini, host, queue);
    // The second handle keeps the channel alive after the first is reset, so the three message
    // scripts are taken with no end record among them. Leaving the block releases this handle and
    // sends it.
    auto second_handle = channel;
    ASSERT_TRUE(channel->send_json(1).ok());
    ASSERT_TRUE(channel->send(ChannelBody::raw(Bytes(2000, 0))).ok());
    ASSERT_TRUE(channel->send_json("three").ok());
    // Over the queue's cap: refused, and no index is spent on it.
    auto refused = channel->send(ChannelBody::raw(Bytes(4000, 0)));
    EXPECT_EQ(refused.error(), "channel data queue is full");
    channel.reset();
    EXPECT_EQ(host.take_scripts().size(), 3u);
  }
  auto scripts = host.take_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].webview, "mini");
  EXPECT_EQ(scripts[0].script,
            "window[\"__TARNWICK_BRIDGE__\"].runCallback(4, { end: true, index: 3 });");
}

// Malformed, oversized and absent header values share one error, while a well-formed id that is
// not queued gets another. None of these refusals uses up the body, which the next fetch still
// receives; after that success the same id finds nothing.
TEST(ChannelFetch, ServesEachBodyOnce) {
  ChannelDataQueue queue;
  const std::uint32_t id = queue.push(ChannelBody::json("[1,2]"), kMain).value();
  const std::vector<std::pair<std::optional<std::string>, std::string>> refusals = {
      {std::nullopt, "missing channel id header"},
      {"12a", "missing channel id header"},
      {"4294967296", "missing channel id header"},
      {std::to_string(id + 1), "data not found"},
  };
  for (const auto& [header, error] : refusals) {
    EXPECT_EQ(fetch(queue, header).error_value, error) << header.value_or("(none)");
  }
  CallOutcome first = fetch(queue, "+" + std::to_string(id));
  EXPECT_FALSE(first.is_error());
  EXPECT_EQ(first.json_text, "[1,2]");
  EXPECT_EQ(fetch(queue, std::to_string(id)).error_value, "data not found");
}

// The cap is inclusive and counts bytes still queued. With 600 held, 401 more would make 1001 and
// is refused, while 400 makes exactly 1000 and fits. Taking the first body leaves 400, so 600 fits
// again.
TEST(ChannelDataQueue, RefusesBodiesOverTheByteCap) {
  ChannelDataQueue queue(1000);
  auto first = queue.push(ChannelBody::raw(Bytes(600, 0)), kMain);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(queue.push(ChannelBody::raw(Bytes(401, 0)), kMain).has_value());
  auto second = queue.push(ChannelBody::raw(Bytes(400, 0)), kMain);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(queue.queued_bytes(), 1000u);
  EXPECT_TRUE(queue.take(*first, kMain).has_value());
  EXPECT_EQ(queue.queued_bytes(), 400u);
  EXPECT_TRUE(queue.push(ChannelBody::raw(Bytes(600, 0)), kMain).has_value());
}

TEST(ChannelDataQueue, HandsABodyOnlyToItsOwnerAndDropsAWebViewsBodies) {
  ChannelDataQueue queue(1000);
  const std::uint32_t main_id = queue.push(ChannelBody::raw(Bytes(500, 1)), kMain).value();
  const std::uint32_t mini_id = queue.push(ChannelBody::raw(Bytes(500, 2)), kMini).value();
  // Full now. Neither the other web view nor a later document of the same one gets a body.
  for (const BodyOwner& stranger : {kMini, BodyOwner{"main", 2}, BodyOwner{"", 1}}) {
    SCOPED_TRACE(stranger.webview_label + " " + std::to_string(stranger.document));
    EXPECT_EQ(fetch(queue, std::to_string(main_id), stranger).error_value, "data not found");
  }
  // Refused fetches must leave the bodies in place, so the count is still 500 + 500.
  EXPECT_EQ(queue.queued_bytes(), 1000u);

  // The main web view changes its document (or closes): its bodies go, the mini's stay, and a
  // large body fits again.
  queue.drop_webview("main");
  EXPECT_EQ(queue.queued_bytes(), 500u);
  EXPECT_TRUE(queue.push(ChannelBody::raw(Bytes(500, 3)), BodyOwner{"main", 2}).has_value());
  EXPECT_EQ(fetch(queue, std::to_string(mini_id), kMini).bytes, Bytes(500, 2));
}

// A body meant for a document that is no longer shown is never queued, so a page that reloads
// while replies are on their way leaves nothing behind.
TEST(ChannelSend, NothingIsQueuedForADocumentThatIsGone) {
  FakeBridgeHost host;
  ChannelDataQueue queue(5000);
  auto channel = std::make_shared<Channel>(4, kMain, host, queue);
  ASSERT_TRUE(channel->send(ChannelBody::raw(Bytes(2000, 0))).ok());
  EXPECT_EQ(queue.queued_bytes(), 2000u);
  host.take_scripts();

  // The channel was opened for document 1 of this web view. After the commit it still names that
  // document, although its label matches the page now shown.
  host.commit("main");
  queue.drop_webview("main");  // as the shell does on the commit
  // Sending to a page that has gone still succeeds: the message is discarded without an error, so
  // a sender needs no special handling for a reload.
  ASSERT_TRUE(channel->send(ChannelBody::raw(Bytes(2000, 0))).ok());
  ASSERT_TRUE(channel->send_json("small").ok());
  channel.reset();
  EXPECT_EQ(queue.queued_bytes(), 0u);
  EXPECT_TRUE(host.take_scripts().empty());  // not even the end record reaches the new page
}

}  // namespace
}  // namespace tarnwick::bridge
