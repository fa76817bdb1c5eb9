// What the dispatcher hands a command, and the two kinds of receivers of commands: services
// (named groups of commands) and the application's handler of bare command names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/page_call.h"
#include "config/access_table.h"

namespace tarnwick::bridge {

// A call that passed the access check, on its way to the command that answers it.
struct CommandCall {
  std::string command;                     // command part ("notify"), or the full bare name
  PageCall call;                           // the page call as received
  std::vector<config::AccessEntry> grant;  // the entries that granted it (empty when not needed)
  Responder responder;                     // run it once, from any thread, when done
};

// A named group of page-callable commands, such as "notification" or "window".
// handle() runs on the thread that dispatches (the main thread); a command declared
// asynchronous starts its work on the worker pool and returns at once.
class Service {
 public:
  virtual ~Service() = default;
  // The name pages use after "plugin:", e.g. "notification".
  virtual std::string_view name() const = 0;
  // Takes the call when the service knows call.command (and then owns its responder);
  // returns false, leaving the call untouched, when it does not.
  virtual bool handle(CommandCall& call) = 0;
  // Whether the command reads the long byte arrays of its JSON payload packed, as binary
  // values (parse_call_json); every other command gets the payload unpacked, as the page wrote
  // it.
  virtual bool reads_packed_byte_runs(std::string_view command) const {
    (void)command;
    return false;
  }
};

// The application's handler of commands without the "plugin:" prefix; same contract as
// Service::handle.
using ApplicationCommandHandler = std::function<bool(CommandCall& call)>;

}  // namespace tarnwick::bridge
