// tarnwick_standin: a loopback stand-in for the Tarnwick web service. It serves the pages under
// site/ (the product pages at "/" and "/mini", and the test pages under "/test/") and a small
// report API through which the test pages tell the end-to-end tests what happened in the program.
// The HTTP library answers requests on its own worker threads; the main thread listens, and one
// more thread waits for SIGINT or SIGTERM and stops the server.
#include <httplib.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "examples/service/alert_store.h"
#include "examples/service/conformance_run.h"
#include "examples/service/page_overrides.h"
#include "examples/service/report_log.h"
#include "examples/service/site_files.h"
#include "examples/service/standin_options.h"
#include "examples/service/stop_request.h"

#ifndef TARNWICK_STANDIN_SITE_DIR
// main reads the command line and hands the options to run, which checks the site folder, blocks
// the stop signals, has StandinServer open its stores and add its routes, binds the port and then
// listens until a stop. A GET request is tried against the routes in the order they were added,
// and the catch-all that serves site files comes last. Handlers run on several worker threads at
// once, so the table of forced statuses has a mutex here. The address line is printed only after
// the port is bound, so a test can wait for that line before it connects.
#define TARNWICK_STANDIN_SITE_DIR "site"
#endif

namespace tarnwick::standin {
namespace {

// 1048576 bytes; configure hands this to the HTTP library as the largest request body it accepts.
constexpr std::size_t kMaxBodyBytes = 1 << 20;
constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kText = "text/plain; charset=utf-8";

// Gives the words after the number in a plain-text error body, so 404 becomes "404 Not Found".
// Codes without a case fall into two groups: 503 gives "Server Error", 414 gives "Error".
std::string_view status_text(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Payload Too Large";
    default:
      return status >= 500 ? "Server Error" : "Error";
  }
}

// Writes one whole line to standard output at once and flushes it, whichever thread calls.
void print_line(const std::string& line) {
  // One mutex for the whole process, created on the first call. Without it, the text and line end
  // of two reports could interleave, since they are written in separate calls.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// The indent of -1 keeps the text on one line, so a report posted with line breaks still prints as
// one line. By default dump throws on invalid UTF-8; the replace handler writes a replacement
// character instead.
std::string to_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void answer_json(httplib::Response& response, int status, const nlohmann::json& value) {
  response.status = status;
  response.set_content(to_text(value), std::string(kJson));
}

void answer_error(httplib::Response& response, int status, const std::string& message) {
  answer_json(response, status, nlohmann::json{{"error", message}});
}

// Every answer is fresh: the pages change while the program runs against them.
void forbid_caching(httplib::Response& response) {
  // An error answer can pass through both the error handler and the post-routing handler, and
  // set_header adds a header rather than replacing one. The check keeps the header from being sent
  // twice.
  if (!response.has_header("Cache-Control")) {
    response.set_header("Cache-Control", "no-store");
  }
}

// Parses a request body as JSON; nothing when it is not JSON.
std::optional<nlohmann::json> body_json(const httplib::Request& request) {
  // The false turns exceptions off, so bad input comes back as a discarded value. The body "null"
  // is valid JSON and gives a value, so callers must still check the type they need.
  nlohmann::json value = nlohmann::json::parse(request.body, nullptr, false);
  if (value.is_discarded()) {
    return std::nullopt;
  }
  return value;
}

// The page answered in place of a path that a test made fail with an HTTP error status. It
// loads the report helper, so the test sees that the program showed it as sent.
std::string error_page(int status) {
  // The status is the only inserted value and it is a number, so no HTML escaping is needed. A
  // request path added here would need it.
  return "<!doctype html>\n<html lang=\"zh-Hant-TW\">\n<meta charset=\"utf-8\">\n<title>" +
         std::to_string(status) + " 服務錯誤</title>\n<script src=\"/test/report.js\"></script>\n" +
         "<h1>" + std::to_string(status) + " 服務錯誤</h1>\n<p>服務暫時無法處理這個要求。</p>\n";
}

class StandinServer {
 public:
  explicit StandinServer(StandinOptions options) : m_options(std::move(options)) {}

  httplib::Server& http() { return m_server; }
  ConformanceRun& conformance() { return m_conformance; }

  // The length of the outage a page asked for, once: the listening loop ended for it, and is to
  // start again after that long. Nothing when the loop ended for another reason.
  std::optional<std::chrono::milliseconds> take_outage() {
    std::lock_guard lock(m_end_mutex);
    return std::exchange(m_outage, std::nullopt);
  }

  // Waits until the conformance run is over or the time is up; returns true when it is over.
  bool wait_for_conformance(std::chrono::seconds limit) {
    std::unique_lock lock(m_end_mutex);
    return m_end.wait_for(lock, limit, [this] { return m_conformance_over; });
  }

  bool conformance_closed() {
    std::lock_guard lock(m_end_mutex);
    return m_conformance_closed;
  }

  // Ends the conformance run: prints its closing lines once and stops serving (a stop while
  // the listening loop is between two listens, during an outage, is not seen: the caller
  // repeats it until the loop has ended).
  void end_conformance() {
    {
      std::lock_guard lock(m_end_mutex);
      if (m_conformance_closed)
        return;
      m_conformance_closed = true;
      m_conformance_over = true;
      m_outage.reset();
      for (const std::string& line : m_conformance.closing_lines())
        print_line(line);
    }
    m_end.notify_all();
    m_server.stop();
  }

  Result<void> configure() {
    if (m_options.data_dir.empty()) {
      m_alerts = std::make_unique<AlertStore>();
    } else {
      std::error_code error;
      std::filesystem::create_directories(m_options.data_dir, error);
      if (error) {
        return fail("--data-dir " + m_options.data_dir.string() + ": " + error.message());
      }
      auto [store, problem] = AlertStore::open(m_options.data_dir / "alerts.json");
      if (problem)
        std::cerr << "tarnwick_standin: " << *problem << std::endl;
      m_alerts = std::move(store);
    }
    if (m_options.conformance) {
      for (const auto& [path, target] : {std::pair<std::string, std::string>{"/", kConformanceMain},
                                         {"/mini", kConformanceMini}}) {
        if (Result<void> added = m_overrides.set(path, target); !added) {
          return fail("conformance page " + target + ": " + added.error());
        }
      }
    }
    for (const auto& [path, target] : m_options.overrides) {
      if (Result<void> added = m_overrides.set(path, target); !added) {
        return fail("--override " + path + "=" + target + ": " + added.error());
      }
    }
    // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
    // stand-in share the port and split the reports between the two.
    // On Windows SO_REUSEADDR would let another program take the port over; exclusive use keeps
    // it ours.
    m_server.set_socket_options([](socket_t socket) {
      int yes = 1;
#ifdef _WIN32
      setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes),
                 sizeof(yes));
#else
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
#endif
    });
    m_server.set_payload_max_length(kMaxBodyBytes);
    m_server.set_keep_alive_timeout(1);
    m_server.set_post_routing_handler(
        [](const httplib::Request&, httplib::Response& response) { forbid_caching(response); });
    m_server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) {
        response.set_content(std::to_string(response.status) + " " +
                                 std::string(status_text(response.status)) + "\n",
                             std::string(kText));
      }
      forbid_caching(response);
    });
    if (m_options.log_requests) {
      m_server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::cerr << request.method << ' ' << request.path << ' ' << response.status << std::endl;
      });
    }
    add_report_routes();
    add_override_routes();
    m_server.Get("/__slow", handler(&StandinServer::slow_redirect));
    add_alert_routes();
    m_server.Post("/__status", handler(&StandinServer::set_status));
    m_server.Get("/__landed", handler(&StandinServer::record_landing));
    m_server.Get("/__conformance/state",
                 [this](const httplib::Request&, httplib::Response& response) {
                   answer_json(response, 200, m_conformance.state());
                 });
    m_server.Post("/__conformance/outage", handler(&StandinServer::start_outage));
    m_server.Get(".*", handler(&StandinServer::serve_site));
    return success();
  }

 private:
  using Method = void (StandinServer::*)(const httplib::Request&, httplib::Response&);

  // A route handler that calls one of this server's methods.
  httplib::Server::Handler handler(Method method) {
    // Captures the object pointer and the method pointer by value, so the returned handler does
    // not depend on this call's locals.
    return [this, method](const httplib::Request& request, httplib::Response& response) {
      (this->*method)(request, response);
    };
  }

  void add_report_routes() {
    m_server.Post("/__report", handler(&StandinServer::add_report));
    m_server.Get("/__reports", handler(&StandinServer::list_reports));
    m_server.Post("/__reports/clear", handler(&StandinServer::clear_reports));
  }

  void add_override_routes() {
    m_server.Get("/__overrides", handler(&StandinServer::list_overrides));
    m_server.Post("/__overrides", handler(&StandinServer::set_override));
    m_server.Post("/__overrides/clear", handler(&StandinServer::clear_overrides));
  }

  void add_alert_routes() {
    m_server.Get("/api/alerts", [this](const httplib::Request&, httplib::Response& response) {
      answer_json(response, 200, m_alerts->to_json());
    });
    // The group captures exactly one path segment: PUT /api/alerts/2330 gives "2330" as
    // matches[1], while a path with a further slash does not match this route.
    m_server.Put(R"(/api/alerts/([^/]+))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                   const std::optional<nlohmann::json> body = body_json(request);
                   if (!body) {
                     answer_error(response, 400, "the alert is not JSON");
                     return;
                   }
                   // The store checks both the code and the body, so the handler only has to turn
                   // a refusal into a 400 with its text.
                   Result<Alert> alert = m_alerts->set(request.matches[1].str(), *body);
                   if (!alert) {
                     answer_error(response, 400, alert.error());
                     return;
                   }
                   answer_json(response, 200, {{"side", alert->side}, {"level", alert->level}});
                 });
    m_server.Delete(R"(/api/alerts/([^/]+))",
                    [this](const httplib::Request& request, httplib::Response& response) {
                      // Two outcomes are kept apart: a failed removal is answered with 500, while
                      // a code that had no alert is a success with "removed" false.
                      Result<bool> removed = m_alerts->remove(request.matches[1].str());
                      if (!removed) {
                        answer_error(response, 500, removed.error());
                        return;
                      }
                      answer_json(response, 200, {{"removed", *removed}});
                    });
  }

  // Adds, replaces or removes one forced status. {"path": "/", "status": 500} makes serve_site
  // answer "/" with 500; the same path with a null or absent status lifts it again, and lifting
  // one that was never set also succeeds.
  void set_status(const httplib::Request& request, httplib::Response& response) {
    const std::optional<nlohmann::json> body = body_json(request);
    if (!body || !body->is_object() || !body->contains("path") || !(*body)["path"].is_string()) {
      answer_error(response, 400, "expected {\"path\": \"/\", \"status\": 500}");
      return;
    }
    const std::string path = (*body)["path"].get<std::string>();
    const auto status = body->find("status");
    // Held from here to the end, so the removal or the replacement is one step for requests that
    // look up a status meanwhile.
    std::lock_guard lock(m_statuses_mutex);
    if (status == body->end() || status->is_null()) {
      m_statuses.erase(path);
    } else if (status->is_number_integer() && status->get<int>() >= 400 &&
               status->get<int>() <= 599) {
      m_statuses[path] = status->get<int>();
    } else {
      answer_error(response, 400, "status must be an HTTP error status from 400 to 599");
      return;
    }
    answer_json(response, 200, nlohmann::json{{"path", path}});
  }

  // Looks up the path exactly as given, so an entry for "/mini" does not cover "/mini/". It
  // returns a copy, which stays valid after the lock is released even if another request erases
  // the entry.
  std::optional<int> forced_status(const std::string& path) {
    std::lock_guard lock(m_statuses_mutex);
    const auto found = m_statuses.find(path);
    if (found == m_statuses.end())
      return std::nullopt;
    return found->second;
  }

  void add_report(const httplib::Request& request, httplib::Response& response) {
    std::optional<nlohmann::json> report = body_json(request);
    if (!report) {
      answer_error(response, 400, "the report is not JSON");
      return;
    }
    if (m_options.conformance) {
      // The verdicts are what a conformance run prints; the reports themselves only with --log.
      if (m_options.log_requests)
        std::cerr << to_text(*report) << std::endl;
      // After the closing line, a late report is kept but no longer printed or counted. The
      // closing lines are printed under the same lock, so no verdict comes after them.
      std::lock_guard lock(m_end_mutex);
      if (!m_conformance_closed) {
        for (const std::string& line : m_conformance.take(*report))
          print_line(line);
      }
    } else {
      print_line(to_text(*report));
    }
    const std::size_t count = m_reports.append(std::move(*report));
    answer_json(response, 200, nlohmann::json{{"count", count}});
    if (m_options.conformance && m_conformance.finished()) {
      {
        std::lock_guard lock(m_end_mutex);
        m_conformance_over = true;
      }
      m_end.notify_all();
    }
  }

  // GET /__landed?...: where a link that the program handed to the system's launcher arrives
  // when the launcher (a browser, or the test's recorder) fetches it.
  void record_landing(const httplib::Request& request, httplib::Response& response) {
    nlohmann::json query = nlohmann::json::object();
    for (const auto& [name, value] : request.params)
      query[name] = value;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    nlohmann::json report = {
        {"kind", "link-landed"},
        {"data", {{"query", query}, {"userAgent", request.get_header_value("User-Agent")}}},
        {"page", "/__landed"},
        {"window", nullptr},
        {"time", now.count()}};
    if (!m_options.conformance)
      print_line(to_text(report));
    else if (m_options.log_requests)
      std::cerr << to_text(report) << std::endl;
    m_reports.append(std::move(report));
    response.status = 200;
    response.set_content(
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>Tarnwick link</title>\n"
        "<p>The link from Tarnwick arrived; this window may be closed.</p>\n",
        "text/html; charset=utf-8");
  }

  // POST /__conformance/outage {"ms": N}: the service goes away for N milliseconds (100 to
  // 30000): the listening socket is closed, so that the program cannot reach it, then opened
  // again on the same port.
  void start_outage(const httplib::Request& request, httplib::Response& response) {
    const std::optional<nlohmann::json> body = body_json(request);
    if (!body || !body->is_object() || !body->contains("ms") ||
        !(*body)["ms"].is_number_integer() || (*body)["ms"].get<int>() < 100 ||
        (*body)["ms"].get<int>() > 30000) {
      answer_error(response, 400, "expected {\"ms\": N}, N from 100 to 30000");
      return;
    }
    {
      std::lock_guard lock(m_end_mutex);
      if (m_conformance_closed) {
        answer_error(response, 409, "the run is over");
        return;
      }
      m_outage = std::chrono::milliseconds((*body)["ms"].get<int>());
    }
    answer_json(response, 200, *body);
    // Closes the listening socket only: this answer still goes out on its connection.
    m_server.stop();
  }

  void list_reports(const httplib::Request& request, httplib::Response& response) {
    // Owns the text that the log receives as a view, so it has to live through the call to list.
    // An empty "?kind=" still counts as a filter, for reports whose kind is the empty text.
    std::optional<std::string> kind;
    if (request.has_param("kind")) {
      kind = request.get_param_value("kind");
    }
    answer_json(response, 200, m_reports.list(kind));
  }

  void clear_reports(const httplib::Request&, httplib::Response& response) {
    m_reports.clear();
    answer_json(response, 200, nlohmann::json{{"count", 0}});
  }

  // GET /__slow?ms=N&to=/path: waits N milliseconds (at most 10 s), then redirects to the path
  // on this origin, so that a window's navigation stays in flight that long.
  void slow_redirect(const httplib::Request& request, httplib::Response& response) {
    constexpr int kMaxDelayMs = 10000;
    const std::string to = request.has_param("to") ? request.get_param_value("to") : "/";
    // A browser reads "//host/page" as an address on another host, so a leading slash alone is not
    // enough.
    if (!to.starts_with("/") || to.starts_with("//")) {
      answer_error(response, 400, "to must be a path on this origin");
      return;
    }
    int delay_ms = 0;
    if (request.has_param("ms")) {
      const std::string text = request.get_param_value("ms");
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), delay_ms);
      // Parsing has to use up the whole text: "250ms" stops at the "m" and is refused, as is an
      // empty value. A negative number does parse, so the range check is what turns it away.
      if (error != std::errc() || end != text.data() + text.size() || delay_ms < 0 ||
          delay_ms > kMaxDelayMs) {
        answer_error(response, 400, "ms must be a whole number from 0 to 10000");
        return;
      }
    }
    // Blocks the worker thread that handles this request for the whole delay, hence the upper
    // limit.
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    response.set_redirect(to);
  }

  void list_overrides(const httplib::Request&, httplib::Response& response) {
    answer_json(response, 200, m_overrides.to_json());
  }

  void clear_overrides(const httplib::Request&, httplib::Response& response) {
    m_overrides.clear();
    answer_json(response, 200, m_overrides.to_json());
  }

  // Sets or removes one page override. {"path": "/mini", "target": "/test/links.html"} sets it,
  // and a null or absent target removes it. Each outcome lands in one result, so all refusals
  // share the 400 below and a success answers with the whole table.
  void set_override(const httplib::Request& request, httplib::Response& response) {
    const std::optional<nlohmann::json> body = body_json(request);
    if (!body || !body->is_object() || !body->contains("path") || !(*body)["path"].is_string()) {
      answer_error(response, 400, "expected {\"path\": \"/\", \"target\": \"/test/...\"}");
      return;
    }
    // Refers into body, so body must live until the last use of path.
    const std::string& path = (*body)["path"].get_ref<const std::string&>();
    const auto target = body->find("target");
    Result<void> changed = success();
    if (target == body->end() || target->is_null()) {
      changed = m_overrides.remove(path);
    } else if (target->is_string()) {
      changed = m_overrides.set(path, target->get_ref<const std::string&>());
    } else {
      changed = fail("target must be a text or null");
    }
    if (!changed) {
      answer_error(response, 400, changed.error());
      return;
    }
    answer_json(response, 200, m_overrides.to_json());
  }

  // Settles a GET that no earlier route took, in a fixed order: reserved names, forced status,
  // override, then file. A forced status therefore wins over an override of the same path.
  void serve_site(const httplib::Request& request, httplib::Response& response) {
    // Names starting with "/__" belong to the test API. An unknown one ends here, so neither an
    // override nor a file of that name can answer it.
    if (request.path.starts_with("/__")) {
      response.status = 404;
      return;
    }
    if (const std::optional<int> status = forced_status(request.path)) {
      response.status = *status;
      response.set_content(error_page(*status), "text/html; charset=utf-8");
      return;
    }
    std::string path = request.path;
    std::string query;
    // With /mini overridden by /test/run.html?script=labels, the path becomes /test/run.html and
    // the query "?script=labels", while the window's address stays /mini.
    const std::optional<PageOverride> page = m_overrides.find(request.path);
    if (page) {
      path = page->target_path;
      query = page->query;
    }
    // An override's target passes the same path check and folder lookup as a path that came with
    // the request.
    Result<std::filesystem::path> relative = site_relative_path(path);
    if (!relative) {
      answer_error(response, 400, relative.error());
      return;
    }
    const std::optional<std::filesystem::path> file = find_site_file(m_options.root, *relative);
    if (!file) {
      response.status = 404;
      return;
    }
    Result<std::string> content = read_file(*file);
    if (!content) {
      answer_error(response, 500, content.error());
      return;
    }
    const std::string_view type = content_type_for(*file);
    // The page cannot see the override's query in its own address, so the query is written into
    // the HTML. The type carries a charset, hence the prefix test; scripts, images and pages
    // without an override go out unchanged.
    if (page && type.starts_with("text/html")) {
      *content = with_page_query(*content, query);
    }
    response.status = 200;
    response.set_content(std::move(*content), std::string(type));
  }

  static constexpr const char* kConformanceMain = "/conformance/main.html";
  static constexpr const char* kConformanceMini = "/conformance/mini.html";

  StandinOptions m_options;
  httplib::Server m_server;
  ConformanceRun m_conformance;
  std::mutex m_end_mutex;
  std::condition_variable m_end;
  bool m_conformance_over = false;    // every planned case has a verdict
  bool m_conformance_closed = false;  // the closing lines are printed
  std::optional<std::chrono::milliseconds> m_outage;
  ReportLog m_reports;
  PageOverrides m_overrides;
  // Null until configure has run; the alert handlers use it without a check.
  std::unique_ptr<AlertStore> m_alerts;
  // Guards m_statuses, which worker threads read for site requests and change through POST
  // /__status.
  std::mutex m_statuses_mutex;
  std::map<std::string, int> m_statuses;  // paths a test made fail, with their status
};

int run(const StandinOptions& options) {
  std::error_code error;
  if (!std::filesystem::is_directory(options.root, error)) {
    std::cerr << "tarnwick_standin: the site folder " << options.root << " does not exist\n";
    return 1;
  }

  // Before any thread starts, so that every thread inherits what it sets.
  block_stop_signals();

  StandinServer server(options);
  if (Result<void> configured = server.configure(); !configured) {
    std::cerr << "tarnwick_standin: " << configured.error() << "\n";
    return 2;
  }
  httplib::Server& http = server.http();
  int port = options.port;
  const bool bound = port == 0 ? (port = http.bind_to_any_port(options.host)) > 0
                               : http.bind_to_port(options.host, port);
  if (!bound) {
    std::cerr << "tarnwick_standin: cannot listen on " << options.host << " port " << options.port
              << "\n";
    return 1;
  }

  // A stop that comes before the listening loop has started is not seen by it, so the waiter
  // repeats the stop until the loop has ended.
  std::atomic<bool> finished = false;
  std::atomic<bool> finished_by_signal = false;
  std::thread signal_waiter([&http, &finished, &finished_by_signal] {
    wait_for_stop_request();
    finished_by_signal = true;
    while (!finished) {
      http.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });

  const std::string host =
      options.host.find(':') == std::string::npos ? options.host : "[" + options.host + "]";
  print_line("tarnwick_standin: serving " + options.root.string() + " on http://" + host + ":" +
             std::to_string(port) + "/");
  // A conformance run ends on its own: when every planned case has a verdict, or at its time.
  std::thread conformance_waiter;
  if (options.conformance) {
    conformance_waiter = std::thread([&server, &options, &http, &finished] {
      server.wait_for_conformance(std::chrono::seconds(options.conformance_seconds));
      server.end_conformance();
      while (!finished) {
        http.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  bool listened = http.listen_after_bind();
  // A page asked for an outage: listen again on the same port after it.
  while (const std::optional<std::chrono::milliseconds> outage = server.take_outage()) {
    if (options.conformance)
      print_line("service: away for " + std::to_string(outage->count()) + " ms");
    std::this_thread::sleep_for(*outage);
    if (finished_by_signal || server.conformance_closed())
      break;
    if (!http.bind_to_port(options.host, port)) {
      std::cerr << "tarnwick_standin: cannot listen again on " << options.host << " port " << port
                << "\n";
      listened = false;
      break;
    }
    if (options.conformance)
      print_line("service: back");
    listened = http.listen_after_bind();
  }
  finished = true;
  // When listening ended without a stop request, this wakes the waiter; otherwise it is
  // discarded.
  wake_stop_waiter(signal_waiter);
  signal_waiter.join();
  if (options.conformance) {
    server.end_conformance();
    conformance_waiter.join();
    return listened && server.conformance().passed() ? 0 : 1;
  }
  return listened ? 0 : 1;
}

}  // namespace
}  // namespace tarnwick::standin

int main(int argc, char** argv) {
  using tarnwick::standin::parse_options;
  using tarnwick::standin::usage_text;
  // Leaves out the program name. The views point into argv, which lives as long as the process.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  tarnwick::Result<tarnwick::standin::StandinOptions> options =
      parse_options(args, TARNWICK_STANDIN_SITE_DIR);
  if (!options) {
    std::cerr << "tarnwick_standin: " << options.error() << "\n\n" << usage_text();
    return 2;
  }
  // Asked-for help goes to standard output with status 0; after a bad command line the same text
  // goes to standard error with status 2.
  if (options->show_help) {
    std::cout << usage_text();
    return 0;
  }
  return tarnwick::standin::run(*options);
}
