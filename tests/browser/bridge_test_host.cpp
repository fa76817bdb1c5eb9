// The host side of the bridge for the browser tests: a stand-in for the window shell with one
// web view, "main", around the real transport, dispatcher, channel and event services.
//
// It listens on two loopback ports and prints them, with the invoke key, as one JSON line on
// standard output:
//   page port      the service origin: fixture pages (GET /<name>.html, optional ?csp=<policy>
//                  sent as the page's Content-Security-Policy) and the test runner's controls
//                  under /__host/ (below);
//   endpoint port  the command endpoint. The browser reaches it as http://ipc.localhost/ through
//                  a host-resolver rule that maps ipc.localhost to this port.
// The assembled page scripts are handed out by /__host/page-scripts and installed by the test
// runner as init scripts. Scripts that the bridge evaluates in the web view are queued and handed
// out by /__host/evaluations, which the runner polls and runs in the page. The page's
// window.ipc.postMessage reaches /__host/posted-message through the runner.
//
// Controls:
//   GET  /__host/page-scripts?window=&webview=&key=   the assembled scripts (JSON array of text)
//   GET  /__host/evaluations                          queued scripts (JSON array; waits a little)
//   POST /__host/posted-message?url=<document url>    body: the posted text
//   GET  /__host/log                                  {"endpoint": [...], "window": [...]}
//   POST /__host/reset                                clears the log and the evaluation queue
// and, on the endpoint port, POST /__echo (a bare echo, no bridge logic: see route_endpoint).
//
// Test services: "test" (echo, fail, headers, hold, release, json_of_length, bytes_of_length,
// stream), "window" (records start_dragging and internal_toggle_maximize), the real "event" and
// "__channel__" services, and the application command "open_mini_window".
//
// Runs until standard input closes. The bridge is entered under one lock, which stands for the
// shell's main thread; replies may come from any thread.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/url.h"
#include "bridge/bridge_host.h"
#include "bridge/channel.h"
#include "bridge/channel_data_queue.h"
#include "bridge/channel_service.h"
#include "bridge/dispatcher.h"
#include "bridge/endpoint.h"
#include "bridge/event_service.h"
#include "bridge/page_api.h"
#include "bridge/script_assembly.h"
#include "bridge/service_registry.h"
#include "bridge/transport.h"
#include "config/access_authority.h"

namespace tarnwick::browser_test {
namespace {

using bridge::Bytes;
using bridge::CommandCall;
using bridge::Json;

constexpr char kLabel[] = "main";
constexpr char kInvokeKey[] = "5ab3c0ffee5ab3c0ffee5ab3c0ffee00";
constexpr char kLoopback[] = "127.0.0.1";

// Set when standard input closes; every waiting request gives up then.
std::atomic<bool> g_stopping{false};

// The one web view and the scripts queued for it. Any thread.
class TestBridgeHost : public bridge::BridgeHost {
 public:
  bool has_webview(std::string_view label) const override { return label == kLabel; }
  // The page is one document for the host's life: a reload does not change the number.
  std::uint64_t current_document(std::string_view label) const override {
    return label == kLabel ? 1 : 0;
  }
  void evaluate_script(std::string_view label, std::uint64_t document,
                       std::string script) override {
    if (current_document(label) != document || document == 0)
      return;
    std::lock_guard lock(m_mutex);
    m_scripts.push_back(std::move(script));
    m_ready.notify_all();
  }
  std::vector<std::string> webview_labels() const override { return {kLabel}; }
  bool is_registered_protocol(std::string_view name) const override {
    return name == page_api::kIpcProtocol || name == "asset";
  }

  // Waits up to the timeout for queued scripts, then takes all of them.
  std::vector<std::string> take_scripts(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_ready.wait_for(lock, timeout, [&] { return !m_scripts.empty(); });
    std::vector<std::string> taken(m_scripts.begin(), m_scripts.end());
    m_scripts.clear();
    return taken;
  }
  void clear() {
    std::lock_guard lock(m_mutex);
    m_scripts.clear();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_ready;
  std::deque<std::string> m_scripts;
};

// What the tests look at afterwards. Any thread.
class Log {
 public:
  void add(const char* kind, Json entry) {
    std::lock_guard lock(m_mutex);
    m_entries[kind].push_back(std::move(entry));
  }
  Json snapshot() const {
    std::lock_guard lock(m_mutex);
    Json out = {{"endpoint", Json::array()}, {"window", Json::array()}};
    for (const auto& [kind, entries] : m_entries)
      out[kind] = entries;
    return out;
  }
  void clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, Json> m_entries;
};

// The call's JSON payload; null for a bytes payload.
Json payload_of(const CommandCall& call) {
  const Json* body = std::get_if<Json>(&call.call.body);
  return body ? *body : Json();
}

// The payload when it is an object, else an empty object, so that value() never throws.
Json object_or_empty(Json value) {
  return value.is_object() ? value : Json::object();
}

// A JSON array text of exactly `length` bytes (at least 4): ["aaa...a"].
std::string json_array_of_length(std::size_t length) {
  return "[\"" + std::string(length < 4 ? 0 : length - 4, 'a') + "\"]";
}

Bytes bytes_of_length(std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i)
    bytes[i] = static_cast<std::uint8_t>(i % 256);
  return bytes;
}

// Commands for exercising the page side. handle() runs under the main lock.
class TestService : public bridge::Service {
 public:
  TestService(bridge::BridgeHost& host, bridge::ChannelDataQueue& queue)
      : m_host(host), m_queue(queue) {}
  std::string_view name() const override { return "test"; }

  bool handle(CommandCall& call) override {
    const Json payload = payload_of(call);
    const Json args = object_or_empty(payload);
    const std::string& command = call.command;
    if (command == "echo") {
      if (const Bytes* bytes = std::get_if<Bytes>(&call.call.body)) {
        call.responder.respond(bridge::CallOutcome::ok_bytes(*bytes));
      } else {
        call.responder.resolve(payload);
      }
    } else if (command == "fail") {
      call.responder.reject(payload);
    } else if (command == "headers") {
      // Every request header except the invoke key, by lower-case name.
      Json headers = Json::object();
      for (const auto& [name, value] : call.call.headers.fields()) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (lower != "tarnwick-key")
          headers[lower] = value;
      }
      call.responder.resolve(headers);
    } else if (command == "hold") {
      // Answers, with its own callback ids, once released; the release may come first, as the
      // page's two requests race.
      const std::string name = args.value("name", "");
      const Json ids = {{"callback", call.call.callback}, {"error", call.call.error}};
      if (m_released.erase(name) != 0) {
        call.responder.resolve(ids);
      } else {
        m_held[name] = {std::move(call.responder), ids};
      }
    } else if (command == "release") {
      const std::string name = args.value("name", "");
      auto held = m_held.find(name);
      if (held == m_held.end()) {
        m_released.insert(name);
      } else {
        held->second.responder.resolve(held->second.ids);
        m_held.erase(held);
      }
      call.responder.resolve(nullptr);
    } else if (command == "json_of_length") {
      call.responder.respond(
          bridge::CallOutcome::ok_json_text(json_array_of_length(args.value("length", 4))));
    } else if (command == "bytes_of_length") {
      call.responder.respond(
          bridge::CallOutcome::ok_bytes(bytes_of_length(args.value("length", 0))));
    } else if (command == "stream") {
      stream(call, args);
    } else {
      return false;
    }
    return true;
  }

 private:
  // Sends {"kind": "json" | "raw", "length": n} messages on the channel, then drops it, which
  // sends the end record.
  void stream(CommandCall& call, const Json& args) {
    auto callback_id = bridge::read_channel_reference(args.value("channel", Json()));
    if (!callback_id) {
      call.responder.reject(callback_id.error());
      return;
    }
    auto channel = std::make_shared<bridge::Channel>(
        *callback_id, bridge::BodyOwner{call.call.webview_label, call.call.document}, m_host,
        m_queue);
    for (const Json& entry : args.value("messages", Json::array())) {
      const Json message = object_or_empty(entry);
      const std::size_t length = message.value("length", 4);
      auto body = message.value("kind", "") == "raw"
                      ? bridge::ChannelBody::raw(bytes_of_length(length))
                      : bridge::ChannelBody::json(json_array_of_length(length));
      auto sent = channel->send(std::move(body));
      if (!sent) {
        call.responder.reject(sent.error());
        return;
      }
    }
    channel.reset();
    call.responder.resolve(nullptr);
  }

  struct Held {
    bridge::Responder responder;
    Json ids;
  };
  bridge::BridgeHost& m_host;
  bridge::ChannelDataQueue& m_queue;
  std::map<std::string, Held> m_held;
  std::set<std::string> m_released;
};

// Stands in for the window service: records the drag-region commands.
class WindowService : public bridge::Service {
 public:
  explicit WindowService(Log& log) : m_log(log) {}
  std::string_view name() const override { return "window"; }
  bool handle(CommandCall& call) override {
    if (call.command != "start_dragging" && call.command != "internal_toggle_maximize") {
      return false;
    }
    m_log.add("window", call.command);
    call.responder.resolve(nullptr);
    return true;
  }

 private:
  Log& m_log;
};

config::AccessTable access_table() {
  const char* granted[] = {
      "plugin:test|echo",
      "plugin:test|fail",
      "plugin:test|headers",
      "plugin:test|hold",
      "plugin:test|release",
      "plugin:test|json_of_length",
      "plugin:test|bytes_of_length",
      "plugin:test|stream",
      "plugin:window|start_dragging",
      "plugin:window|internal_toggle_maximize",
      "plugin:event|listen",
      "plugin:event|unlisten",
      "plugin:event|emit",
  };
  config::AccessTable table;
  for (const char* command : granted) {
    config::AccessEntry entry{
        config::OriginClass::local(), {GlobPattern::compile(kLabel).value()}, {}, std::nullopt};
    table.allowed[command].push_back(std::move(entry));
  }
  return table;
}

bridge::EndpointRequest endpoint_request(const httplib::Request& request) {
  bridge::EndpointRequest out;
  out.method = request.method;
  out.path = request.target.substr(0, request.target.find('?'));
  for (const auto& [name, value] : request.headers) {
    // httplib adds these for its own bookkeeping; the web view would not.
    if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
        name == "LOCAL_PORT") {
      continue;
    }
    out.headers.append(name, value);
  }
  out.body.assign(request.body.begin(), request.body.end());
  return out;
}

class Host {
 public:
  Host()
      : m_authority(config::PermissionCatalogue::build(), access_table(), config::ScopeStore(),
                    false) {}

  int run() {
    // Replies go out at once instead of waiting for the browser's delayed acknowledgement, which
    // would add tens of milliseconds to every call. Set before binding: accepted sockets take it
    // from the listening one.
    m_endpoint.set_tcp_nodelay(true);
    const int page_port = m_pages.bind_to_any_port(kLoopback);
    const int endpoint_port = m_endpoint.bind_to_any_port(kLoopback);
    if (page_port <= 0 || endpoint_port <= 0) {
      std::fprintf(stderr, "bridge test host: cannot bind loopback ports\n");
      return 1;
    }
    const std::string origin = "http://" + std::string(kLoopback) + ":" + std::to_string(page_port);
    auto frontend = parse_url(origin + "/");
    if (!frontend) {
      std::fprintf(stderr, "bridge test host: %s\n", frontend.error().c_str());
      return 1;
    }

    m_registry.add(std::make_shared<TestService>(m_host, m_queue));
    m_registry.add(std::make_shared<WindowService>(m_log));
    m_registry.add(std::make_shared<bridge::EventService>(m_host));
    m_registry.add(std::make_shared<bridge::ChannelService>(m_queue));
    m_dispatcher =
        std::make_unique<bridge::Dispatcher>(kInvokeKey, m_authority, std::move(frontend).value(),
                                             m_host, m_registry, [](CommandCall& call) {
                                               if (call.command != "open_mini_window")
                                                 return false;
                                               call.responder.resolve(nullptr);
                                               return true;
                                             });
    m_transport = std::make_unique<bridge::Transport>(m_host, *m_dispatcher, m_queue);

    route_pages();
    route_endpoint();
    std::thread pages([&] { m_pages.listen_after_bind(); });
    std::thread endpoint([&] { m_endpoint.listen_after_bind(); });

    const Json ready = {{"pagePort", page_port},
                        {"endpointPort", endpoint_port},
                        {"origin", origin},
                        {"invokeKey", kInvokeKey}};
    std::cout << ready.dump() << std::endl;

    for (std::string line; std::getline(std::cin, line);) {
    }
    g_stopping = true;
    m_pages.stop();
    m_endpoint.stop();
    pages.join();
    endpoint.join();
    return 0;
  }

 private:
  void route_pages() {
    m_pages.Get("/__host/page-scripts", [&](const httplib::Request& request,
                                            httplib::Response& response) {
      auto param = [&](const char* name, const char* fallback) {
        return request.has_param(name) ? request.get_param_value(name) : std::string(fallback);
      };
      bridge::ScriptAssemblyInput input;
      input.invoke_key = param("key", kInvokeKey);
      input.os_name = "windows";
      input.message_replies = request.has_param("reply");
      input.window_label = param("window", kLabel);
      input.webview_label = param("webview", kLabel);
      input.service_scripts = {bridge::path_service_script("\\", ";"),
                               bridge::event_service_script(),
                               bridge::window_service_script("windows")};
      response.set_content(Json(bridge::assemble_page_scripts(input)).dump(), "application/json");
    });
    m_pages.Get("/__host/evaluations", [&](const httplib::Request&, httplib::Response& response) {
      const auto scripts = m_host.take_scripts(std::chrono::milliseconds(300));
      response.set_content(Json(scripts).dump(), "application/json");
    });
    m_pages.Post("/__host/posted-message",
                 [&](const httplib::Request& request, httplib::Response& response) {
                   std::lock_guard main_thread(m_main);
                   m_transport->handle_posted_message(kLabel, kLabel, request.body,
                                                      request.get_param_value("url"));
                   response.status = 204;
                 });
    // The reply handler's stand-in: the message in the body, the sending document's address in
    // the query; answers with the reply text, or 204 for no answer.
    m_pages.Post("/__host/reply-message", [&](const httplib::Request& request,
                                              httplib::Response& response) {
      auto answer = std::make_shared<std::promise<std::optional<std::string>>>();
      std::future<std::optional<std::string>> answered = answer->get_future();
      {
        std::lock_guard main_thread(m_main);
        m_transport->handle_reply_message(
            kLabel, kLabel, request.body, request.get_param_value("url"),
            [answer](std::optional<std::string> reply) { answer->set_value(std::move(reply)); });
      }
      answer.reset();
      response.set_header("Access-Control-Allow-Origin", "*");
      while (answered.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (g_stopping) {
          response.status = 503;
          return;
        }
      }
      const std::optional<std::string> reply = answered.get();
      if (!reply) {
        response.status = 204;
        return;
      }
      response.set_content(*reply, "text/plain; charset=utf-8");
    });
    m_pages.Get("/__host/log", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content(m_log.snapshot().dump(), "application/json");
    });
    m_pages.Post("/__host/reset", [&](const httplib::Request&, httplib::Response& response) {
      m_log.clear();
      m_host.clear();
      response.status = 204;
    });
    m_pages.Get(R"(/([a-z_]+\.html))", [&](const httplib::Request& request,
                                           httplib::Response& response) {
      std::ifstream file(std::string(TARNWICK_BROWSER_FIXTURES) + "/" + request.matches[1].str(),
                         std::ios::binary);
      if (!file) {
        response.status = 404;
        return;
      }
      const std::string page{std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>()};
      if (request.has_param("csp")) {
        response.set_header("Content-Security-Policy", request.get_param_value("csp"));
      }
      response.set_content(page, "text/html; charset=utf-8");
    });
  }

  void route_endpoint() {
    // A bare echo beside the command endpoint, without any bridge logic: the baseline of the
    // round-trip benchmarks. POST answers the request body, or `bytes` bytes or a JSON text of
    // `json` bytes when the query asks for them. Registered first, as httplib takes the first
    // route that matches.
    const auto echo = [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Access-Control-Allow-Origin", "*");
      if (request.method == "OPTIONS") {
        response.set_header("Access-Control-Allow-Headers", "*");
        return;
      }
      auto length = [&](const char* name) {
        return std::strtoull(request.get_param_value(name).c_str(), nullptr, 10);
      };
      if (request.has_param("bytes")) {
        const Bytes bytes = bytes_of_length(length("bytes"));
        response.body.assign(bytes.begin(), bytes.end());
        response.set_header("Content-Type", "application/octet-stream");
      } else if (request.has_param("json")) {
        response.set_content(json_array_of_length(length("json")), "application/json");
      } else {
        response.set_content(request.body, request.get_header_value("Content-Type"));
      }
    };
    m_endpoint.Post("/__echo", echo);
    m_endpoint.Options("/__echo", echo);

    // Routes, not a pre-routing handler: httplib reads the body only for routed requests.
    const auto handler = [&](const httplib::Request& request, httplib::Response& response) {
      bridge::EndpointRequest call = endpoint_request(request);
      m_log.add("endpoint", {{"method", call.method}, {"path", call.path}});

      auto answer = std::make_shared<std::promise<bridge::EndpointResponse>>();
      std::future<bridge::EndpointResponse> answered = answer->get_future();
      {
        std::lock_guard main_thread(m_main);
        m_transport->handle_endpoint_request(
            kLabel, kLabel, std::move(call),
            [answer](bridge::EndpointResponse reply) { answer->set_value(std::move(reply)); });
      }
      answer.reset();  // a responder dropped unrun now breaks the promise

      // A call that gets no answer (a held one, or one whose responder was dropped) keeps the
      // request open, as a web view does, until the host stops.
      while (answered.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (g_stopping) {
          response.status = 503;
          return;
        }
      }
      bridge::EndpointResponse reply;
      try {
        reply = answered.get();
      } catch (const std::future_error&) {
        while (!g_stopping)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        response.status = 503;
        return;
      }
      response.status = reply.status;
      for (const auto& [name, value] : reply.headers.fields()) {
        response.set_header(name.c_str(), value);
      }
      response.body.assign(reply.body.begin(), reply.body.end());
    };
    m_endpoint.Get(".*", handler);
    m_endpoint.Post(".*", handler);
    m_endpoint.Put(".*", handler);
    m_endpoint.Patch(".*", handler);
    m_endpoint.Delete(".*", handler);
    m_endpoint.Options(".*", handler);
  }

  TestBridgeHost m_host;
  Log m_log;
  std::mutex m_main;
  config::AccessAuthority m_authority;
  bridge::ChannelDataQueue m_queue;
  bridge::ServiceRegistry m_registry;
  std::unique_ptr<bridge::Dispatcher> m_dispatcher;
  std::unique_ptr<bridge::Transport> m_transport;
  httplib::Server m_pages;
  httplib::Server m_endpoint;
};

}  // namespace
}  // namespace tarnwick::browser_test

int main() {
  tarnwick::browser_test::Host host;
  return host.run();
}
