#include "bridge/transport.h"

#include <gtest/gtest.h>

#include "base/json.h"
#include "bridge/channel_service.h"
#include "bridge/page_api.h"
#include "bridge_test_support.h"
#include "fake_bridge_host.h"

namespace tarnwick::bridge {
namespace {

using testing::FakeBridgeHost;
using testing::TestService;

// The dispatcher is built with this key and the helpers send it along, so a test for a refused key
// has to replace it.
constexpr const char* kKey = "00112233445566778899aabbccddeeff";

std::string text_of(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class TransportTest : public ::testing::Test {
 protected:
  // The authority is given four commands by name. plugin:test|nope is not among them, which is how
  // the tests provoke a refusal by the access rules.
  TransportTest()
      : m_authority(testing::local_authority(
            {"plugin:test|echo", "plugin:test|fail", "plugin:test|text", "plugin:test|bytes"})),
        m_dispatcher(kKey, *m_authority, parse_url("https://tarnwick.tw/").value(), m_host,
                     m_services, nullptr),
        m_transport(m_host, m_dispatcher, m_queue) {
    // Services are added after the dispatcher was given the registry, so the tests rely on it
    // seeing later additions. ChannelService gets the same queue as the transport; with a queue of
    // its own it would not find what the transport put aside.
    m_services.add(m_service);
    m_services.add(std::make_shared<ChannelService>(m_queue));
  }

  // Sends one endpoint request and returns its answer, or nullopt when the responder was not
  // called.
  std::optional<EndpointResponse> request(std::string method, std::string command,
                                          Json body = Json::object(), std::string webview = "main",
                                          HttpHeaders extra = {}) {
    EndpointRequest r;
    r.method = std::move(method);
    r.path = "/" + command;
    r.headers = {{"Content-Type", "application/json"},
                 {"Origin", "https://tarnwick.tw"},
                 {std::string(page_api::kInvokeKeyHeader), kKey},
                 {std::string(page_api::kCallbackIdHeader), "1"},
                 {std::string(page_api::kErrorIdHeader), "2"}};
    // Applied after the defaults, so that a test can replace one of them, such as the key or the
    // content type, as well as add new ones.
    for (const auto& [name, value] : extra.fields())
      r.headers.set(name, value);
    const std::string text = dump_json(body);
    r.body.assign(text.begin(), text.end());
    std::optional<EndpointResponse> response;
    // The responder writes to a local by reference, so the answer has to be given before this call
    // returns.
    m_transport.handle_endpoint_request(
        webview, webview, std::move(r),
        [&](EndpointResponse answer) { response = std::move(answer); });
    return response;
  }

  // Posts one call. The answer has to be picked up from m_host as a script. The blocked flag tells
  // the transport that the page cannot use the custom protocol, which keeps large results inline.
  void post(std::string command, Json payload, bool blocked, Json headers = Json::object(),
            std::string sender = "https://tarnwick.tw/", std::string webview = "main") {
    Json message = {{"cmd", command},
                    {"callback", 1},
                    {"error", 2},
                    {"payload", payload},
                    {"options", {{"headers", headers}, {"customProtocolIpcBlocked", blocked}}},
                    {std::string(page_api::kInvokeKeyField), kKey}};
    m_transport.handle_posted_message(webview, webview, dump_json(message), std::move(sender));
  }

  // Sends a call message for a reply; what the reply function got, once per call.
  std::vector<std::optional<std::string>> send_for_reply(
      std::string message, std::string sender = "https://tarnwick.tw/",
      std::string webview = "main") {
    std::vector<std::optional<std::string>> replies;
    m_transport.handle_reply_message(
        webview, webview, message, std::move(sender),
        [&replies](std::optional<std::string> reply) { replies.push_back(std::move(reply)); });
    return replies;
  }
  std::string call_message(std::string command, Json payload, std::string key = kKey) {
    return dump_json({{"cmd", command},
                      {"callback", 1},
                      {"error", 2},
                      {"payload", payload},
                      {"options", {{"headers", Json::object()}}},
                      {std::string(page_api::kInvokeKeyField), key}});
  }

  // Posts a call that answers with a body too large to travel inline; returns its data id.
  std::string post_large(std::string webview = "main") {
    // 9000 x's with brackets and quotes make 9004 bytes of valid JSON, well within the queue's
    // 20000.
    const std::string big = "[\"" + std::string(9000, 'x') + "\"]";
    post("plugin:test|text", {{"text", big}}, false, Json::object(), "https://tarnwick.tw/",
         webview);
    // Taking the script also clears the host's record, so the caller's next take sees only its own
    // answer.
    const std::string fetch = m_host.take_single_script();
    // Finds the header's name in the fetch script, then the colon, space and quote after it;
    // adding 3 steps over those to the first character of the id, which runs to the next quote.
    const auto at = fetch.find(": \"", fetch.find(page_api::kChannelDataIdHeader)) + 3;
    return fetch.substr(at, fetch.find('"', at) - at);
  }

  // Members are built in the order declared here, whatever the initialiser list says. The host,
  // services, queue and authority must stay above the dispatcher and the transport that are
  // constructed from them.
  FakeBridgeHost m_host;
  ServiceRegistry m_services;
  ChannelDataQueue m_queue{20000};
  std::shared_ptr<TestService> m_service = std::make_shared<TestService>();
  std::unique_ptr<config::AccessAuthority> m_authority;
  Dispatcher m_dispatcher;
  Transport m_transport;
};

TEST_F(TransportTest, EndpointAnswersEveryKindWithCors) {
  struct Case {
    std::string method, command;
    Json body;
    std::string webview;
    int status;
    std::string content_type, response_status, body_text;
  };
  // Commands are percent-encoded in the path, %3A for the colon and %7C for the bar. A command
  // that fails or is refused still answers 200 and says so in the status header; 405 and 500 are
  // for requests that did not get as far as a command.
  const std::vector<Case> cases = {
      {"POST", "plugin%3Atest%7Cecho", Json::object(), "main", 200, "application/json", "ok", "{}"},
      {"POST", "plugin%3Atest%7Cecho", nullptr, "main", 200, "application/json", "ok", "null"},
      {"POST", "plugin%3Atest%7Cfail", {}, "main", 200, "application/json", "error", "\"boom\""},
      {"POST",
       "plugin%3Atest%7Cbytes",
       {{"size", 3}},
       "main",
       200,
       "application/octet-stream",
       "ok",
       "\x07\x07\x07"},
      {"POST",
       "plugin%3Atest%7Cnope",
       {},
       "main",
       200,
       "application/json",
       "error",
       "\"Command plugin:test|nope not allowed by ACL\""},
      {"GET",
       "plugin%3Atest%7Cecho",
       {},
       "main",
       405,
       "text/plain",
       "",
       "only POST and OPTIONS are allowed"},
      {"POST",
       "plugin%3Atest%7Cecho",
       {},
       "gone",
       500,
       "text/plain",
       "",
       "failed to acquire webview reference"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.command);
    auto response = request(c.method, c.command, c.body, c.webview);
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->status, c.status);
    // value_or turns a missing header into an empty text, so a blank response_status in the table
    // means that the header is absent.
    EXPECT_EQ(response->headers.get("Content-Type").value_or(""), c.content_type);
    EXPECT_EQ(response->headers.get(page_api::kResponseStatusHeader).value_or(""),
              c.response_status);
    EXPECT_EQ(text_of(response->body), c.body_text);
    // Expected on failures as well: without these headers a browser would keep the page's script
    // from reading the answer or its status header.
    EXPECT_EQ(response->headers.get("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(response->headers.get("Access-Control-Expose-Headers"),
              page_api::kResponseStatusHeader);
  }
}

TEST_F(TransportTest, EndpointAnswersPreflightAndParseFailures) {
  auto preflight = request("OPTIONS", "plugin%3Atest%7Cecho");
  ASSERT_TRUE(preflight.has_value());
  EXPECT_EQ(preflight->status, 200);
  EXPECT_TRUE(preflight->body.empty());
  EXPECT_EQ(preflight->headers.get("Access-Control-Allow-Headers"), "*");
  EXPECT_EQ(preflight->headers.get("Access-Control-Allow-Origin"), "*");

  // The extra header replaces the default content type, so the request fails while being read.
  auto refused =
      request("POST", "plugin%3Atest%7Cecho", {}, "main", {{"Content-Type", "text/plain"}});
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->status, 500);
  EXPECT_EQ(text_of(refused->body), "content type text/plain is not implemented");
  // No command ran, so there is no outcome to report; the header is still announced as readable.
  EXPECT_FALSE(refused->headers.get(page_api::kResponseStatusHeader).has_value());
  EXPECT_EQ(refused->headers.get("Access-Control-Expose-Headers"), page_api::kResponseStatusHeader);
}

TEST_F(TransportTest, EndpointWithWrongKeyGetsNoAnswerAndRunsNothing) {
  auto response = request("POST", "plugin%3Atest%7Cecho", {}, "main",
                          {{std::string(page_api::kInvokeKeyHeader), "wrong"}});
  // The responder was not called at all, which differs from an error response. The empty list
  // shows that the key is checked before the command runs.
  EXPECT_FALSE(response.has_value());
  EXPECT_TRUE(m_service->ran.empty());
}

TEST_F(TransportTest, MessageRouteRepliesWithScripts) {
  post("plugin:test|echo", {{"a", "</script>\xE2\x80\xA8"}}, true);
  const std::string ok = m_host.take_single_script();
  EXPECT_NE(ok.find("runCallback(1, {\"a\":\"\\u003c/script\\u003e\\u2028\"})"), std::string::npos)
      << ok;

  post("plugin:test|fail", {}, true);
  EXPECT_NE(m_host.take_single_script().find("runCallback(2, \"boom\")"), std::string::npos);

  post("plugin:test|bytes", {{"size", 2}}, true);
  // Without the queue, bytes are written as a JSON array of numbers: two bytes of value 7 give
  // [7,7].
  EXPECT_NE(m_host.take_single_script().find("runCallback(1, [7,7])"), std::string::npos);

  // A command whose JSON text is not JSON settles the error callback instead.
  post("plugin:test|text", {{"text", "1); alert(1"}}, true);
  const std::string broken = m_host.take_single_script();
  EXPECT_NE(broken.find("runCallback(2, \"the result is not valid JSON text\")"), std::string::npos)
      << broken;
  // The faulty text must not reach the script in any form, or its tail would run as code.
  EXPECT_EQ(broken.find("alert"), std::string::npos);
}

TEST_F(TransportTest, MessageRouteLogsUnreadableMessages) {
  m_transport.handle_posted_message(
      "main", "main",
      R"({"cmd":"x","callback":1,"error":2,"payload":null,)"
      R"("options":{"headers":{"a\"</script>":"v"}},"invokeKey":"k"})",
      "https://tarnwick.tw/");
  // The message could not be read, so there is no callback to settle and the error goes to the
  // console. The header's name comes from the page and is escaped like any other text.
  const std::string script = m_host.take_single_script();
  EXPECT_EQ(script, "console.error(\"invalid header `a\\\"\\u003c/script\\u003e` `v`\");");
  // A web view that does not exist gets no script, not even the console message.
  m_transport.handle_posted_message("gone", "gone", "garbage", "https://tarnwick.tw/");
  EXPECT_TRUE(m_host.take_scripts().empty());
}

TEST_F(TransportTest, LargeResultsGoThroughTheQueueOnce) {
  const std::string big = "[\"" + std::string(9000, 'x') + "\"]";
  post("plugin:test|text", {{"text", big}}, false);
  const std::string fetch = m_host.take_single_script();
  // Makes sure that the script is a fetch before the data id is cut out of it.
  ASSERT_NE(fetch.find(page_api::kChannelFetchFullName), std::string::npos) << fetch;
  const auto at = fetch.find(": \"", fetch.find(page_api::kChannelDataIdHeader)) + 3;
  const std::string data_id = fetch.substr(at, fetch.find('"', at) - at);

  // A bare fetch call, as the fetch script makes it, over the message route: answered directly.
  Json headers = {{std::string(page_api::kChannelDataIdHeader), data_id}};
  // The fetched body is as large as before and the page is not marked as blocked, yet it has to
  // come inline: queueing it again would only call for another fetch.
  post(std::string(page_api::kChannelFetchFullName), nullptr, false, headers);
  EXPECT_NE(m_host.take_single_script().find(big), std::string::npos);
  // The first fetch removed the body, so the same id now settles the error callback.
  post(std::string(page_api::kChannelFetchFullName), nullptr, false, headers);
  EXPECT_NE(m_host.take_single_script().find("runCallback(2, \"data not found\")"),
            std::string::npos);

  // Small structured results and blocked pages stay inline.
  post("plugin:test|text", {{"text", "[1]"}}, false);
  EXPECT_NE(m_host.take_single_script().find("runCallback(1, [1])"), std::string::npos);
  // The same 9004 bytes stay inline when the page reports the protocol as blocked, since it could
  // not fetch them.
  post("plugin:test|text", {{"text", big}}, true);
  EXPECT_EQ(m_host.take_single_script().find(page_api::kChannelFetchFullName), std::string::npos);
}

TEST_F(TransportTest, FullQueueRejectsTheCall) {
  // 12004 bytes: one body fits under the cap of 20000, while two would need 24008.
  const std::string big = "[\"" + std::string(12000, 'x') + "\"]";
  post("plugin:test|text", {{"text", big}}, false);
  EXPECT_NE(m_host.take_single_script().find(page_api::kChannelFetchFullName), std::string::npos);
  post("plugin:test|text", {{"text", big}}, false);  // would pass the queue's 20000-byte cap
  EXPECT_EQ(m_host.take_single_script(),
            "window[\"__TARNWICK_BRIDGE__\"].runCallback(2, \"channel data queue is full\");");
  // The refused body added nothing to the count, and the first one is still waiting to be fetched.
  EXPECT_EQ(m_queue.queued_bytes(), big.size());
}

// A posted call is judged by the address of the document that sent it, as the web view names
// it; a message that no committed document sent is refused whatever it asks.
TEST_F(TransportTest, MessageRouteJudgesTheSendingDocument) {
  const std::string data_id = post_large();
  struct Case {
    std::string sender;
    std::string command;
    bool runs;
  };
  // A path and a query on the app's own address are fine. The third sender only begins with the
  // app's host name, so comparing by prefix would let it in. An empty sender is refused even for
  // the channel fetch.
  const std::vector<Case> cases = {
      {"https://tarnwick.tw/quotes?x=1", "plugin:test|echo", true},
      {"https://evil.example/", "plugin:test|echo", false},
      {"https://tarnwick.tw.evil.example/", "plugin:test|echo", false},
      {"", "plugin:test|echo", false},
      {"", std::string(page_api::kChannelFetchFullName), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender + " " + c.command);
    // Cleared so that the count below is of this case alone and leaves out the call made by
    // post_large.
    m_service->ran.clear();
    // The valid data id goes along with each case, so the refused fetch fails because of its
    // sender and not for want of an id.
    post(c.command, Json::object(), true, {{std::string(page_api::kChannelDataIdHeader), data_id}},
         c.sender);
    const std::string reply = m_host.take_single_script();
    EXPECT_EQ(m_service->ran.size(), c.runs ? 1u : 0u);
    if (!c.runs) {
      EXPECT_EQ(reply, "window[\"__TARNWICK_BRIDGE__\"].runCallback(2, \"Command " + c.command +
                           " not allowed by ACL\");");
    }
  }
  EXPECT_GT(m_queue.queued_bytes(), 0u);  // the refused fetch took nothing
}

// Queued bodies go to the document they were produced for and to no other.
TEST_F(TransportTest, QueuedBodiesBelongToTheirDocument) {
  const std::string data_id = post_large("main");
  const Json headers = {{std::string(page_api::kChannelDataIdHeader), data_id}};
  const std::string not_found =
      "window[\"__TARNWICK_BRIDGE__\"].runCallback(2, \"data not found\");";

  // Another web view asking for it, on either route, is told there is no such body.
  post(std::string(page_api::kChannelFetchFullName), nullptr, true, headers,
       "https://tarnwick.tw/mini", "mini");
  EXPECT_EQ(m_host.take_single_script(), not_found);
  // The key and origin are right and the id exists; only the web view differs, and the answer is
  // the same as for an unknown id.
  auto endpoint = request("POST", "plugin%3A__channel__%7Cfetch", nullptr, "mini",
                          {{std::string(page_api::kChannelDataIdHeader), data_id}});
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_EQ(text_of(endpoint->body), "\"data not found\"");

  // The next document of the same web view does not get it either.
  m_host.commit("main");
  // The same label and the same id as before, but the host now reports document 2 while the body
  // was queued for document 1.
  post(std::string(page_api::kChannelFetchFullName), nullptr, true, headers);
  EXPECT_EQ(m_host.take_single_script(), not_found);
  // The failed fetches did not use the body up; it is still in the queue.
  EXPECT_GT(m_queue.queued_bytes(), 0u);
}

// Calls sent for a reply are answered exactly once, by the reply text: JSON values as they
// are, errors with the same texts as the other routes, bytes through the queue, and nothing
// for a call the dispatcher drops (a wrong key) or a web view that is gone.
TEST_F(TransportTest, ReplyRouteAnswersEveryCallOnce) {
  const std::string big = "[\"" + std::string(9000, 'x') + "\"]";
  struct Case {
    std::string message;
    std::optional<std::string> reply;
  };
  const std::vector<Case> cases = {
      {call_message("plugin:test|echo", {{"a", "</script>"}}), R"(["ok",{"a":"</script>"}])"},
      {call_message("plugin:test|text", {{"text", big}}), "[\"ok\"," + big + "]"},
      {call_message("plugin:test|fail", {}), R"(["error","boom"])"},
      {call_message("plugin:test|text", {{"text", "1],[\"x\""}}),
       R"(["error","the result is not valid JSON text"])"},
      {call_message("plugin:test|nope", {}),
       R"(["error","Command plugin:test|nope not allowed by ACL"])"},
      {R"({"cmd":"x","callback":1,"error":2,"payload":null,)"
       R"("options":{"headers":{"a b":"v"}},"invokeKey":"k"})",
       R"(["error","invalid header `a b` `v`"])"},
      {call_message("plugin:test|echo", {}, "wrong"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto replies = send_for_reply(c.message);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], c.reply);
  }
  const auto gone =
      send_for_reply(call_message("plugin:test|echo", {}), "https://tarnwick.tw/", "gone");
  EXPECT_EQ(gone, std::vector<std::optional<std::string>>{std::nullopt});
  EXPECT_TRUE(m_host.take_scripts().empty());  // no reply travels as a script

  // Bytes wait in the queue for one fetch by the document that asked.
  const auto bytes = send_for_reply(call_message("plugin:test|bytes", {{"size", 3}}));
  ASSERT_EQ(bytes.size(), 1u);
  ASSERT_TRUE(bytes[0].has_value());
  const Json fetch = Json::parse(*bytes[0]);
  ASSERT_EQ(fetch[0], "fetch");
  auto fetched = request("POST", "plugin%3A__channel__%7Cfetch", nullptr, "main",
                         {{std::string(page_api::kChannelDataIdHeader),
                           std::to_string(fetch[1].get<std::uint32_t>())}});
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(text_of(fetched->body), "\x07\x07\x07");
}

// Long arrays of byte values travel packed up to the command; a command that does not ask for
// them packed gets the payload as the page wrote it, on every route, and every other field of a
// message reads as written.
TEST_F(TransportTest, LongByteArraysReachCommandsAsWritten) {
  Json run = Json::array();
  for (int i = 0; i < 3000; ++i)
    run.push_back(i % 256);
  const Json payload = {{"pixels", run}, {"nested", {{"deep", {run, run}}}}, {"short", {1, 2}}};

  auto endpoint = request("POST", "plugin%3Atest%7Cecho", payload);
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_EQ(Json::parse(text_of(endpoint->body)), payload);

  const auto replies = send_for_reply(call_message("plugin:test|echo", payload));
  ASSERT_EQ(replies.size(), 1u);
  ASSERT_TRUE(replies[0].has_value());
  EXPECT_EQ(Json::parse(*replies[0]), Json::array({"ok", payload}));

  post("plugin:test|echo", payload, true);
  EXPECT_NE(m_host.take_single_script().find(dump_json(payload)), std::string::npos);

  // A header given as a long byte array is named as the page wrote it.
  std::string message = call_message("plugin:test|echo", {});
  const std::string headers = R"("headers":{})";
  message.replace(message.find(headers), headers.size(),
                  R"("headers":{"h":)" + dump_json(run) + "}");
  const auto refused = send_for_reply(message);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0], dump_json({"error", "invalid header `h` `" + dump_json(run) + "`"}));
}

// A message for a reply is judged like a posted one: by the document that sent it.
TEST_F(TransportTest, ReplyRouteJudgesTheSendingDocument) {
  // A foreign address and an empty one, which stands for a message that no committed document
  // sent, get the same refusal.
  for (const std::string sender : {"https://evil.example/", ""}) {
    SCOPED_TRACE(sender);
    m_service->ran.clear();
    const auto replies = send_for_reply(call_message("plugin:test|echo", {}), sender);
    // The refusal arrives as one error reply, unlike a wrong key, which is answered with nullopt.
    EXPECT_EQ(replies, std::vector<std::optional<std::string>>{
                           R"(["error","Command plugin:test|echo not allowed by ACL"])"});
    EXPECT_TRUE(m_service->ran.empty());
  }
}

}  // namespace
}  // namespace tarnwick::bridge
