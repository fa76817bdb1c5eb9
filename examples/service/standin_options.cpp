// Command-line reading of the stand-in service.
#include "examples/service/standin_options.h"

#include <charconv>
#include <optional>

namespace tarnwick::standin {
namespace {

// True for 127.0.0.0/8 written as a dotted quad.
bool is_loopback_ipv4(std::string_view host) {
  // Counts the parts and keeps the first, so the final test can ask for four parts starting with
  // 127. "127.0.0" ends with three parts and is refused.
  int parts = 0;
  int first = -1;
  while (!host.empty()) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it cannot use, so the end test refuses "1x". The
    // length limit also refuses zero-padded forms such as "0001".
    if (part.empty() || part.size() > 3 || error != std::errc{} ||
        end != part.data() + part.size() || value > 255) {
      return false;
    }
    if (parts == 0) {
      first = value;
    }
    ++parts;
    if (dot == std::string_view::npos) {
      break;
    }
    host.remove_prefix(dot + 1);
    // A dot with nothing after it is refused here; otherwise "127.0.0.1." would leave the loop
    // with four parts and pass.
    if (host.empty()) {
      return false;
    }
  }
  return parts == 4 && first == 127;
}

// Matches the text alone and looks nothing up, so other spellings of the IPv6 loopback address are
// refused.
bool is_loopback_host(std::string_view host) {
  return host == "localhost" || host == "::1" || is_loopback_ipv4(host);
}

std::optional<int> parse_port(std::string_view text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  // "80x" fails because parsing stops at the "x", "-1" parses but is below the range, and a number
  // too large for int sets error.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || port < 0 ||
      port > 65535) {
    return std::nullopt;
  }
  return port;
}

}  // namespace

Result<StandinOptions> parse_options(std::span<const std::string_view> args,
                                     const std::filesystem::path& default_root) {
  StandinOptions options;
  options.root = default_root;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::optional<std::string_view> inline_value;
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      inline_value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == "--help" || name == "-h") {
      options.show_help = true;
      continue;
    }
    if (name == "--log") {
      options.log_requests = true;
      continue;
    }
    if (name == "--conformance") {
      options.conformance = true;
      continue;
    }
    if (name != "--port" && name != "--host" && name != "--root" && name != "--data-dir" &&
        name != "--override" && name != "--conformance-timeout") {
      return fail("unknown option '" + std::string(args[i]) + "'");
    }
    if (!inline_value && i + 1 == args.size()) {
      return fail("option " + std::string(name) + " needs a value");
    }
    const std::string_view value = inline_value ? *inline_value : args[++i];
    if (name == "--port") {
      const std::optional<int> port = parse_port(value);
      if (!port) {
        return fail("--port wants a number from 0 to 65535, not '" + std::string(value) + "'");
      }
      options.port = *port;
    } else if (name == "--host") {
      if (!is_loopback_host(value)) {
        return fail("--host must be a loopback address (127.x.y.z, ::1 or localhost), not '" +
                    std::string(value) + "'");
      }
      options.host = std::string(value);
    } else if (name == "--conformance-timeout") {
      int seconds = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (value.empty() || error != std::errc{} || end != value.data() + value.size() ||
          seconds < 1 || seconds > 3600) {
        return fail("--conformance-timeout wants a number of seconds from 1 to 3600, not '" +
                    std::string(value) + "'");
      }
      options.conformance_seconds = seconds;
    } else if (name == "--root") {
      if (value.empty()) {
        return fail("--root wants a folder");
      }
      options.root = std::filesystem::path(std::string(value));
    } else if (name == "--data-dir") {
      if (value.empty()) {
        return fail("--data-dir wants a folder");
      }
      options.data_dir = std::filesystem::path(std::string(value));
    } else {
      const std::size_t equals = value.find('=');
      if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size()) {
        return fail("--override wants PATH=TARGET, as in /mini=/test/run.html?script=labels");
      }
      options.overrides.emplace_back(std::string(value.substr(0, equals)),
                                     std::string(value.substr(equals + 1)));
    }
  }
  return options;
}

// Returns a view of a literal, valid for the whole run. The defaults are written out by hand, so a
// change to the port or host in StandinOptions must be repeated in this text.
std::string_view usage_text() {
  return R"(usage: tarnwick_standin [options]

Serves the stand-in pages of the Tarnwick web service on a loopback address.

  --port N               port to listen on (default 8765; 0 picks a free one)
  --host ADDR            loopback address to listen on (default 127.0.0.1)
  --root DIR             site folder to serve (default: the site folder beside the sources)
  --data-dir DIR         keep the alerts set in the page in DIR/alerts.json, so they outlive a
                         restart (default: in memory, for this run only)
  --override PATH=TARGET answer PATH with the test page TARGET, for example
                         --override /mini=/test/run.html?script=cookie-read
  --log                  print one line per request on standard error
  --conformance          run the conformance pages: "/" and "/mini" show site/conformance/,
                         each case's verdict is printed, and the stand-in ends with
                         "N passed, N failed" (status 0 only when nothing failed)
  --conformance-timeout S  end a conformance run after S seconds (default 300); cases
                         without a verdict by then fail
  --help                 print this text

Service API (used by the pages):
  GET    /api/alerts         the alerts as {"<code>": {"side": "above"|"below", "level": N}}
  PUT    /api/alerts/<code>  {"side": "above", "level": 612.5} sets the alert of one stock
  DELETE /api/alerts/<code>  removes it

Test API (used by the end-to-end tests):
  POST /__report            append the JSON body to the report list (also printed on stdout)
  GET  /__reports[?kind=K]  the report list as a JSON array
  POST /__reports/clear     empty the report list
  GET  /__overrides         the page overrides as a JSON object
  POST /__overrides         {"path": "/", "target": "/test/links.html"}; no target removes it
  POST /__overrides/clear   remove every page override
  POST /__status            {"path": "/", "status": 500} answers PATH with that error status and
                            a small error page; no status goes back to the page itself
  GET  /__landed?...        record a "link-landed" report (where a launched link arrives)

Conformance API (used by the conformance pages and the run's driver):
  GET  /__conformance/state   {"plan", "verdicts", "actions"}: where the run stands
  POST /__conformance/outage  {"ms": 3000}: stop listening for that long, then serve again
)";
}

}  // namespace tarnwick::standin
