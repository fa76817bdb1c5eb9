// Scope values that grants hand to the commands they allow.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarnwick::config {

// The allow and deny scope values of one grant or group.
struct ScopeValues {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

// Command scopes keyed by the scope id of an access entry, and global scopes keyed by group
// name. Both are empty in this program. Owned by the access authority; read under its lock.
struct ScopeStore {
  std::map<std::uint64_t, ScopeValues> command_scopes;
  std::map<std::string, ScopeValues, std::less<>> global_scopes;
};

}  // namespace tarnwick::config
