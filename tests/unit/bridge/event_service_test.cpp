/*
 * Follows an event from registration to delivery. A page registers a listener with a target, the
 * service keeps it under the web view and event name and evaluates a script that mirrors it in the
 * page, and an emit evaluates delivery scripts carrying the ids of the selected listeners. Name
 * and target parsing and the selection rule are tested alone first, then through the service with
 * a fake host that collects scripts. Taking scripts from the host empties it, so each step must
 * drain what it caused before the next is judged.
 */
#include "bridge/event_service.h"

#include <gtest/gtest.h>

#include <regex>

#include "base/json.h"
#include "bridge/event_name.h"
#include "bridge/page_api.h"
#include "fake_bridge_host.h"

namespace tarnwick::bridge {
namespace {

using testing::FakeBridgeHost;
using Kind = EventTarget::Kind;

TEST(EventName, LettersDigitsOfAnyScriptAndFourMarks) {
  // The four marks are hyphen, slash, colon and underscore. An empty name is accepted, while
  // quotes, spaces, dots, angle brackets, the line separator U+2028, emoji and broken UTF-8 are
  // refused. Some literals are split because a following `a` or `b` is a hex digit and would be
  // read as part of the escape.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {"tarnwick:close-requested", true},
      {"a-b/c_d:e09", true},
      {"\xE5\x88\xB0\xE5\x83\xB9", true},  // CJK letters
      {"\xC3\xB1"
       "and\xD9\xA3",
       true},  // n with tilde, Arabic-Indic digit three
      {"my event", false},
      {"a.b", false},
      {"a'b", false},
      {"a\"b", false},
      {"</script>", false},
      {"a\xE2\x80\xA8"
       "b",
       false},
      {"a\xFF", false},
      {"emoji\xF0\x9F\x98\x80", false},
  };
  for (const auto& [name, ok] : cases) {
    auto checked = check_event_name(name);
    EXPECT_EQ(checked.ok(), ok) << name;
    if (!ok) {
      EXPECT_EQ(checked.error(), kEventNameText);
    }
  }
}

TEST(EventTarget, ReadsEveryKindAndRefusesBadShapes) {
  EXPECT_EQ(read_event_target(Json{{"kind", "Any"}}).value(), EventTarget::any());
  // A label sent with a kind that has no use for one is ignored, not refused.
  EXPECT_EQ(read_event_target(Json{{"kind", "App"}, {"label", "x"}}).value(), EventTarget::app());
  EXPECT_EQ(read_event_target(Json{{"kind", "WebviewWindow"}, {"label", "main"}}).value(),
            EventTarget::webview_window("main"));
  // The kind is judged before the label, and kinds that need a label report its absence and its
  // wrong type separately. The unknown-kind text lists the accepted names, so adding a kind
  // changes this expectation.
  const std::vector<std::pair<Json, std::string>> bad = {
      {"Any", "invalid type: string, expected an event target"},
      {Json::object(), "missing field `kind`"},
      {{{"kind", "Everyone"}},
       "unknown event target kind `Everyone`, expected one of `Any`, `AnyLabel`, `App`, `Window`, "
       "`Webview`, `WebviewWindow`"},
      {{{"kind", "Window"}}, "missing field `label`"},
      {{{"kind", "AnyLabel"}, {"label", 3}}, "invalid type: number, expected a string"},
  };
  for (const auto& [json, error] : bad)
    EXPECT_EQ(read_event_target(json).error(), error) << json;
}

// A listener registered for any target hears an emit to the application, and an emit to any target
// reaches a listener on one web view. Otherwise labels must match and the kinds must overlap: a
// web view window overlaps both window and web view, and a bare label overlaps all three, but
// window and web view do not overlap each other even when both are called "main". The application
// target matches neither a window nor the reverse.
TEST(EventTarget, SelectionRule) {
  const EventTarget any = EventTarget::any(), app = EventTarget::app();
  const EventTarget label = EventTarget::any_label("main"), window = EventTarget::window("main");
  const EventTarget webview = EventTarget::webview("main"),
                    both = EventTarget::webview_window("main");
  const EventTarget other_window = EventTarget::window("mini");
  struct Case {
    EventTarget emitted, registered;
    bool selects;
  };
  const std::vector<Case> cases = {
      {app, any, true},
      {any, webview, true},
      {app, app, true},
      {app, window, false},
      {window, app, false},
      {label, window, true},
      {label, webview, true},
      {label, other_window, false},
      {window, window, true},
      {window, both, true},
      {window, label, true},
      {window, webview, false},
      {window, other_window, false},
      {webview, webview, true},
      {webview, window, false},
      {both, window, true},
      {both, webview, true},
      {both, label, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(event_target_selects(c.emitted, c.registered), c.selects)
        << c.emitted.to_json() << " -> " << c.registered.to_json();
  }
}

class EventServiceTest : public ::testing::Test {
 protected:
  // Runs an event command from the web view (its window has the same label).
  CallOutcome command(std::string name, Json payload, std::string webview = "main") {
    CommandCall call;
    call.command = std::move(name);
    call.call.body = std::move(payload);
    call.call.window_label = call.call.webview_label = std::move(webview);
    call.call.document = m_host.current_document(call.call.webview_label);  // as the transport does
    // The starting value is a rejection, so a command that never answers fails the caller's check
    // instead of passing as an empty success.
    CallOutcome outcome = CallOutcome::reject("not answered");
    call.responder = Responder([&](CallOutcome o) { outcome = std::move(o); });
    // True means that the command name was recognised, not that it succeeded. Calls with bad
    // arguments are also handled, and carry their error in the outcome.
    EXPECT_TRUE(m_events.handle(call));
    return outcome;
  }

  // Registers through the same command a page uses, so the id comes from the reply text and not
  // from the service's internals.
  std::uint32_t listen(std::string event, const EventTarget& target, std::string webview) {
    CallOutcome outcome = command(
        "listen", {{"event", event}, {"target", target.to_json()}, {"handler", 77}}, webview);
    EXPECT_FALSE(outcome.is_error()) << outcome.error_value;
    // The registration script is discarded here, because deliveries() expects every script it
    // takes to be a delivery.
    m_host.take_scripts();
    return parse_json(outcome.json_text).value().get<std::uint32_t>();
  }

  // Web view label -> listener ids of each delivery script evaluated since the last call.
  std::map<std::string, std::vector<std::uint32_t>> deliveries() {
    std::map<std::string, std::vector<std::uint32_t>> out;
    // Matches the id list at the very end of a delivery script: from `, [3,4]); } })();` it
    // captures `3,4`. Anchoring at the end keeps arrays inside the payload from being taken for
    // ids.
    static const std::regex ids(R"(, \[([0-9,]*)\]\); \} \}\)\(\);$)");
    for (const auto& [webview, script] : m_host.take_scripts()) {
      std::smatch match;
      EXPECT_TRUE(std::regex_search(script, match, ids)) << script;
      // Ids from several scripts for one web view are joined in evaluation order. A web view that
      // received no script has no entry, so comparing whole maps also proves that nobody else was
      // addressed.
      auto& list = out[webview];
      std::stringstream stream(match[1].str());
      for (std::string id; std::getline(stream, id, ',');)
        list.push_back(std::stoul(id));
    }
    return out;
  }

  // The service holds on to this host, so the host is declared first: it is built before the
  // service and destroyed after it.
  FakeBridgeHost m_host;
  EventService m_events{m_host};
};

TEST_F(EventServiceTest, ListenEmitUnlisten) {
  CallOutcome listened =
      command("listen", {{"event", "price:hit"}, {"target", {{"kind", "Any"}}}, {"handler", 77}});
  ASSERT_FALSE(listened.is_error()) << listened.error_value;
  // The id is kept as text because it is spliced into the script fragments expected below. It is
  // turned into a number where the unlisten command needs one.
  const std::string id = listened.json_text;
  const std::string registry = std::string(page_api::kListenersObject);
  const std::string listen_script = m_host.take_single_script();
  EXPECT_NE(listen_script.find(registry), std::string::npos);
  EXPECT_NE(listen_script.find("Object.defineProperty(registry[name], " + id +
                               ", { value: { target: {\"kind\":\"Any\"}, handlerId: 77 }"),
            std::string::npos)
      << listen_script;
  EXPECT_TRUE(m_events.has_listener("main", "price:hit"));
  EXPECT_FALSE(m_events.has_listener("mini", "price:hit"));

  // The event comes from mini while the listener is in main. Emitting does not depend on who
  // calls, and mini gets no script because it has no listener.
  EXPECT_FALSE(command("emit", {{"event", "price:hit"}, {"payload", {{"price", 612.5}}}}, "mini")
                   .is_error());
  auto scripts = m_host.take_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].webview, "main");
  EXPECT_NE(scripts[0].script.find(std::string(page_api::kListenersFunction)), std::string::npos);
  EXPECT_NE(scripts[0].script.find(R"(deliver({"event":"price:hit","payload":{"price":612.5}}, [)" +
                                   id + "]);"),
            std::string::npos)
      << scripts[0].script;

  // Unlistening has two halves: the service forgets the listener, and the page is told to release
  // the callback that the handler id stood for. Without the second, the page would keep the
  // callback for good.
  EXPECT_FALSE(
      command("unlisten", {{"event", "price:hit"}, {"eventId", std::stoul(id)}}).is_error());
  const std::string unlisten_script = m_host.take_single_script();
  EXPECT_NE(unlisten_script.find("listeners[" + id + "]"), std::string::npos);
  EXPECT_NE(unlisten_script.find(".unregisterCallback(listener.handlerId)"), std::string::npos);
  EXPECT_FALSE(m_events.has_listener("main", "price:hit"));
  // The payload may be left out. With no listener remaining, nothing is evaluated at all, not even
  // a delivery with an empty id list.
  command("emit", {{"event", "price:hit"}});
  EXPECT_TRUE(m_host.take_scripts().empty());
}

TEST_F(EventServiceTest, CommandsRefuseBadArguments) {
  // Each error names the argument and the command before the cause, so a page can tell which value
  // to correct. A missing key, a wrong value and a bad name come from different checks but share
  // that frame. The handler -1 is refused and not wrapped round to a large unsigned id.
  const std::vector<std::pair<std::pair<std::string, Json>, std::string>> cases = {
      {{"listen", {{"event", "my event"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}},
       "invalid args `event` for command `listen`: " + std::string(kEventNameText)},
      {{"listen", {{"event", "e"}, {"handler", 1}}},
       "invalid args `target` for command `listen`: command listen missing required key target"},
      {{"listen", {{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", -1}}},
       "invalid args `handler` for command `listen`: invalid value: -1, expected an unsigned "
       "32-bit integer"},
      {{"unlisten", {{"event", "e"}}},
       "invalid args `eventId` for command `unlisten`: command unlisten missing required key "
       "eventId"},
      {{"emit", {{"event", "a'b"}}},
       "invalid args `event` for command `emit`: " + std::string(kEventNameText)},
      {{"emit_to", {{"event", "e"}, {"target", {{"kind", "Nobody"}}}}},
       "invalid args `target` for command `emit_to`: unknown event target kind `Nobody`, expected "
       "one of "
       "`Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
  };
  for (const auto& [call, error] : cases) {
    CallOutcome outcome = command(call.first, call.second);
    EXPECT_EQ(outcome.error_value, error) << call.first;
  }
  // A refused command must leave the page untouched, so no script may have been evaluated by any
  // of the calls above.
  EXPECT_TRUE(m_host.take_scripts().empty());
  CommandCall unknown;
  unknown.command = "listen_all";
  EXPECT_FALSE(m_events.handle(unknown));
}

TEST_F(EventServiceTest, EmitToAndWindowEventsSelectListeners) {
  // Four listeners sit in mini and two in main, all for the same event. The last one lives in mini
  // but names the label main, which separates where a listener lives from what it listens to.
  // Expected lists are in registration order, since the ids are compared as sequences.
  const auto main_any = listen("e", EventTarget::any(), "main");
  const auto main_window = listen("e", EventTarget::window("main"), "main");
  const auto mini_any = listen("e", EventTarget::any(), "mini");
  const auto mini_webview = listen("e", EventTarget::webview("mini"), "mini");
  const auto mini_app = listen("e", EventTarget::app(), "mini");
  const auto mini_label_main = listen("e", EventTarget::any_label("main"), "mini");
  using Deliveries = std::map<std::string, std::vector<std::uint32_t>>;

  // Selection goes by the listener's target alone, so the two listeners on any target hear it
  // wherever they live. The one in mini that names main hears it too, while the web view and
  // application targets do not.
  m_events.emit_to(EventTarget::window("main"), "e", nullptr);
  EXPECT_EQ(deliveries(),
            (Deliveries{{"main", {main_any, main_window}}, {"mini", {mini_any, mini_label_main}}}));
  m_events.emit_to(EventTarget::app(), "e", nullptr);
  EXPECT_EQ(deliveries(), (Deliveries{{"main", {main_any}}, {"mini", {mini_any, mini_app}}}));
  // The emitted target covers the window and the web view called mini, so the web view listener is
  // chosen. The one labelled main is not, although it lives in mini.
  m_events.emit_to(EventTarget::webview_window("mini"), "e", nullptr);
  EXPECT_EQ(deliveries(), (Deliveries{{"main", {main_any}}, {"mini", {mini_any, mini_webview}}}));
  m_events.emit_to(EventTarget::window("main"), "other", nullptr);
  EXPECT_EQ(deliveries(), Deliveries{});

  // A window's own event: every listener in that window, and labelled targets naming it.
  m_events.emit_window_event("main", "e", nullptr);
  EXPECT_EQ(deliveries(),
            (Deliveries{{"main", {main_any, main_window}}, {"mini", {mini_label_main}}}));
  // Here the place counts as well: the application listener and the one labelled main are chosen
  // because they live in mini. The listener on any target in main is left out, though an ordinary
  // emit to window mini would reach it.
  m_events.emit_window_event("mini", "e", nullptr);
  EXPECT_EQ(deliveries(),
            (Deliveries{{"mini", {mini_any, mini_webview, mini_app, mini_label_main}}}));

  EXPECT_TRUE(m_events.has_window_listener("mini", "e"));
  // Dropping a web view removes its listeners whatever their targets, including the one that names
  // main. The final emit therefore produces no script for mini.
  m_events.drop_webview("mini");
  EXPECT_FALSE(m_events.has_listener("mini", "e"));
  EXPECT_FALSE(m_events.has_window_listener("mini", "e"));
  m_events.emit("e", nullptr);
  EXPECT_EQ(deliveries(), (Deliveries{{"main", {main_any, main_window}}}));
}

TEST_F(EventServiceTest, HostileStringsStayInsideTheirLiterals) {
  // The string gathers what could end a literal or a script block: both quotes, a backslash, a
  // closing tag, the line separator U+2028 and a line break. It travels by two routes, as a label
  // in the registration script and as a payload in the delivery.
  const std::string hostile = "'\"\\</script><script>alert(1)//\xE2\x80\xA8\n";
  // This helper discards its own script, so registration goes through the command once more below
  // to leave one to inspect.
  listen("e", EventTarget::any_label(hostile), "main");
  CallOutcome listened = command(
      "listen",
      {{"event", "e"}, {"target", {{"kind", "AnyLabel"}, {"label", hostile}}}, {"handler", 1}});
  ASSERT_FALSE(listened.is_error());
  m_events.emit("e", {{"text", hostile}});
  for (const auto& [_, script] : m_host.take_scripts()) {
    EXPECT_EQ(script.find("alert(1)//\xE2\x80\xA8"), std::string::npos) << script;
    EXPECT_EQ(script.find('<'), std::string::npos) << script;
    EXPECT_EQ(script.find('\n'), std::string::npos) << script;
    EXPECT_NE(script.find(R"(\"\\\u003c/script\u003e)"), std::string::npos) << script;
  }
}

}  // namespace
}  // namespace tarnwick::bridge
