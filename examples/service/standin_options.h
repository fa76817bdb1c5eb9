// The command line of the stand-in service. Pure functions; any thread may call them.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tarnwick::standin {

struct StandinOptions {
  static constexpr int kDefaultPort = 8765;
  static constexpr int kDefaultConformanceSeconds = 300;

  std::string host = "127.0.0.1";  // a loopback address: 127.x.y.z, ::1 or localhost
  int port = kDefaultPort;         // 0 lets the system choose; the chosen port is printed
  std::filesystem::path root;      // the site folder
  // The folder where the alerts set in the page are kept (alerts.json); empty: in memory only.
  std::filesystem::path data_dir;
  bool log_requests = false;  // one line per request on standard error
  bool show_help = false;
  // A conformance run: "/" and "/mini" show the conformance pages (unless overridden), the
  // verdicts are printed as they arrive, and the stand-in ends once every planned case has one
  // (status 0 when all passed, 1 otherwise) or after conformance_seconds.
  bool conformance = false;
  int conformance_seconds = kDefaultConformanceSeconds;
  // Page path and target ("/", "/test/run.html?script=labels") of each --override.
  std::vector<std::pair<std::string, std::string>> overrides;
};

// Reads the arguments after the program name. Options take their value as the next argument or
// after "=": --port N, --host ADDR, --root DIR, --data-dir DIR, --override PATH=TARGET,
// --conformance-timeout SECONDS; flags --log, --conformance and --help.
// `default_root` is the site folder when --root is absent.
Result<StandinOptions> parse_options(std::span<const std::string_view> args,
                                     const std::filesystem::path& default_root);

// The usage text printed by --help and after a bad command line.
std::string_view usage_text();

}  // namespace tarnwick::standin
