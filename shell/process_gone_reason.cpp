#include "shell/process_gone_reason.h"

namespace tarnwick::shell {

std::string_view to_string(ProcessGoneReason reason) {
  switch (reason) {
    case ProcessGoneReason::kCrashed:
      return "crashed";
    case ProcessGoneReason::kOutOfMemory:
      return "out of memory";
    case ProcessGoneReason::kUnresponsive:
      return "unresponsive";
    case ProcessGoneReason::kEngineGone:
      return "engine gone";
  }
  return "unknown";
}

}  // namespace tarnwick::shell
