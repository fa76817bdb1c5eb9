// Why the web engine's process behind a web view's page went away, as a backend reports it.
#pragma once

#include <string_view>

namespace tarnwick::shell {

enum class ProcessGoneReason {
  kCrashed,       // the page's process ended abnormally, or something killed it
  kOutOfMemory,   // the engine or the system ended it for the memory it used
  kUnresponsive,  // the page's process stopped answering and the engine gave up on it
  kEngineGone,    // the engine's main process ended: the web view itself cannot load again
};

// "crashed", "out of memory", "unresponsive", "engine gone".
std::string_view to_string(ProcessGoneReason reason);

}  // namespace tarnwick::shell
