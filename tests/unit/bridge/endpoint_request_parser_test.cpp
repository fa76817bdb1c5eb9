/*
 * Checks how an HTTP request to the bridge endpoint becomes a call: the path gives the command,
 * the headers give the key, origin and two callback ids, and the content type decides how the body
 * is read. Each test starts from one well-formed request and changes it, so the result can be put
 * down to that change. Parsing stops at the first problem, and the order in which problems are
 * found is part of what is checked.
 */
#include "bridge/endpoint_request_parser.h"

#include <gtest/gtest.h>

#include <functional>

namespace tarnwick::bridge {
namespace {

// This request must parse without error as it stands. If it did not, the failure cases could
// report a problem of their own base instead of the one they introduce.
EndpointRequest valid_request() {
  EndpointRequest request;
  request.method = "POST";
  request.path = "/plugin%3Anotification%7Cnotify";
  request.headers = {{"Content-Type", "application/json"},
                     {"Tarnwick-Key", "0123abcd"},
                     {"Origin", "https://tarnwick.tw"},
                     {"Tarnwick-Callback-Id", "11"},
                     {"Tarnwick-Error-Id", "12"}};
  const std::string body = R"({"title":"hi"})";
  request.body.assign(body.begin(), body.end());
  return request;
}

// The headers are rebuilt without the name, in their old order, and repeated fields of that name
// all go. The comparison is case-sensitive here, so callers must use the spelling from
// valid_request().
void drop(EndpointRequest& r, std::string_view name) {
  HttpHeaders kept;
  for (const auto& [n, v] : r.headers.fields()) {
    if (n != name)
      kept.append(n, v);
  }
  r.headers = kept;
}

TEST(TransportEndpointParse, FailsWithTheFirstProblemInOrder) {
  using Change = std::function<void(EndpointRequest&)>;
  // The returned change copies both strings, because it runs later, in the loop, when these
  // parameters no longer exist.
  auto set = [](std::string name, std::string value) {
    return [=](EndpointRequest& r) { r.headers.set(name, value); };
  };
  struct Case {
    const char* what;
    Change change;
    std::string error;
  };
  // The first two cases break several things at once to pin the order: the content type is judged
  // before the key, and the key before the ids. A header with control or non-ASCII bytes fails as
  // not a string before its meaning is looked at. An id must then be a whole number from 0 to
  // 4294967295, so -1, an empty value, 12a, 1.5, a lone plus and 4294967296 fail alike.
  const std::vector<Case> cases = {
      {"missing key before missing ids",
       [](EndpointRequest& r) {
         drop(r, "Tarnwick-Key");
         drop(r, "Tarnwick-Callback-Id");
         drop(r, "Tarnwick-Error-Id");
       },
       "missing Tarnwick-Key header"},
      {"bad content type before any header",
       [](EndpointRequest& r) {
         r.headers.set("Content-Type", "no slash here");
         drop(r, "Tarnwick-Key");
       },
       "unknown content type"},
      {"key not text", set("Tarnwick-Key", "k\x01"), "Tarnwick-Key header value must be a string"},
      {"no origin", [](EndpointRequest& r) { drop(r, "Origin"); }, "missing Origin header"},
      {"origin not text", set("Origin", "https://t\xC3\xA9.tw"),
       "Origin header value must be a string"},
      {"origin not url", set("Origin", "not a url"), "Origin header is not a valid URL"},
      {"no callback", [](EndpointRequest& r) { drop(r, "Tarnwick-Callback-Id"); },
       "missing Tarnwick-Callback-Id header"},
      {"callback not text", set("Tarnwick-Callback-Id", "1\x7f"),
       "Tarnwick-Callback-Id header value must be a string"},
      {"callback -1", set("Tarnwick-Callback-Id", "-1"),
       "Tarnwick-Callback-Id header value must be a numeric string"},
      {"callback empty", set("Tarnwick-Callback-Id", ""),
       "Tarnwick-Callback-Id header value must be a numeric string"},
      {"callback 2^32", set("Tarnwick-Callback-Id", "4294967296"),
       "Tarnwick-Callback-Id header value must be a numeric string"},
      {"callback 12a", set("Tarnwick-Callback-Id", "12a"),
       "Tarnwick-Callback-Id header value must be a numeric string"},
      {"callback lone plus", set("Tarnwick-Callback-Id", "+"),
       "Tarnwick-Callback-Id header value must be a numeric string"},
      {"no error id", [](EndpointRequest& r) { drop(r, "Tarnwick-Error-Id"); },
       "missing Tarnwick-Error-Id header"},
      {"error id not text", set("Tarnwick-Error-Id", "\x02"),
       "Tarnwick-Error-Id header value must be a string"},
      {"error id 1.5", set("Tarnwick-Error-Id", "1.5"),
       "Tarnwick-Error-Id header value must be a numeric string"},
      {"text/plain", set("Content-Type", "text/plain"),
       "content type text/plain is not implemented"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EndpointRequest request = valid_request();
    c.change(request);
    auto call = parse_endpoint_request(request);
    ASSERT_FALSE(call.ok());
    EXPECT_EQ(call.error(), c.error);
  }
}

TEST(TransportEndpointParse, ReadsTheCall) {
  // Both ids sit at an edge of what is accepted: a leading plus is allowed and ignored, and
  // 4294967295 is the largest 32-bit value.
  EndpointRequest request = valid_request();
  request.headers.set("Tarnwick-Callback-Id", "+42");
  request.headers.set("Tarnwick-Error-Id", "4294967295");
  auto call = parse_endpoint_request(request);
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call->command, "plugin:notification|notify");
  EXPECT_EQ(call->callback, 42u);
  EXPECT_EQ(call->error, 4294967295u);
  EXPECT_EQ(call->invoke_key, "0123abcd");
  // The URL is the parsed origin written out again, which adds the slash. The header itself keeps
  // the text as sent, and is found under a lower-case name because header lookup ignores case.
  EXPECT_EQ(call->url, "https://tarnwick.tw/");
  EXPECT_EQ(std::get<Json>(call->body), Json({{"title", "hi"}}));
  EXPECT_EQ(call->headers.get("origin"), "https://tarnwick.tw");
}

TEST(TransportEndpointParse, BodyFollowsTheContentType) {
  const std::string text = "{\"a\":1}";
  const Bytes raw(text.begin(), text.end());
  struct Case {
    std::optional<std::string> content_type;
    Bytes body;
    CallBody expected;
  };
  // An empty JSON body reads as an empty object, so a command without arguments need not send
  // `{}`. Letter case and parameters such as the charset do not affect the match. With no content
  // type the bytes stay raw, even though they would parse as JSON.
  const std::vector<Case> cases = {
      {"application/json", {}, Json::object()},
      {"application/json; charset=utf-8", raw, Json({{"a", 1}})},
      {"Application/JSON", raw, Json({{"a", 1}})},
      {"application/octet-stream", raw, raw},
      {std::nullopt, raw, raw},
      {"application/json\x01", raw, raw},  // not text: counts as octet-stream
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content_type.value_or("(none)"));
    EndpointRequest request = valid_request();
    // The base request already has a content type, so it is removed first. Otherwise the case with
    // no value would silently test JSON.
    drop(request, "Content-Type");
    if (c.content_type)
      request.headers.set("Content-Type", *c.content_type);
    request.body = c.body;
    auto call = parse_endpoint_request(request);
    ASSERT_TRUE(call.ok()) << call.error();
    // The body is a variant, so equality also requires the same alternative: raw bytes never equal
    // the JSON value they spell.
    EXPECT_EQ(call->body, c.expected);
  }
}

TEST(TransportEndpointParse, BadJsonNamesThePlace) {
  EndpointRequest request = valid_request();
  // The text ends where a value is due. Just the word "line" is looked for, which ties the test to
  // a position being reported and not to the parser's full wording.
  const std::string body = "{\"a\":";
  request.body.assign(body.begin(), body.end());
  auto call = parse_endpoint_request(request);
  ASSERT_FALSE(call.ok());
  EXPECT_NE(call.error().find("line"), std::string::npos) << call.error();
}

TEST(TransportEndpointParse, CommandIsThePercentDecodedPath) {
  // One leading slash is removed and the rest is percent-decoded, so `%3A` and `%7C` become the
  // colon and bar of a service command. A byte that is not valid UTF-8 becomes U+FFFD, and an
  // empty path gives an empty command without an error. The expected text is split before "byte"
  // because `b` is a hex digit and would join the escape in front of it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/open_mini_window", "open_mini_window"},
      {"/plugin%3Aevent%7Clisten", "plugin:event|listen"},
      {"/%E4%B8%AD", "\xE4\xB8\xAD"},
      {"/bad%FFbyte",
       "bad\xEF\xBF\xBD"
       "byte"},
      {"", ""},
  };
  for (const auto& [path, command] : cases) {
    EndpointRequest request = valid_request();
    request.path = path;
    auto call = parse_endpoint_request(request);
    ASSERT_TRUE(call.ok()) << call.error();
    EXPECT_EQ(call->command, command);
  }
}

}  // namespace
}  // namespace tarnwick::bridge
