// The permission catalogue: what every permission identifier that a grant may name means, as
// lists of commands it allows and denies. The access table is expanded from it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tarnwick::config {

// Scope values a permission hands to its commands.
struct PermissionScopes {
  std::optional<std::vector<nlohmann::json>> allow;
  std::optional<std::vector<nlohmann::json>> deny;
};

// One permission of a group: allows or denies commands, named bare ("set_focus").
struct Permission {
  std::string identifier;  // its name within the group, as "allow-set-focus"
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  PermissionScopes scopes;
  std::optional<std::vector<std::string>> platforms;  // absent: every platform
  std::optional<std::uint64_t> version;
};

// A named list of permissions. Members are names in the same group, or full identifiers
// ("core:window:default") when they contain a colon.
struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

// The permissions of one module or service.
struct PermissionGroup {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission, std::less<>> permissions;
  std::map<std::string, PermissionSet, std::less<>> permission_sets;
  std::optional<nlohmann::json> scope_schema;
};

// The commands one permission identifier stands for, named as in the access table
// ("plugin:window|show"), in expansion order.
struct ExpandedPermission {
  std::vector<std::string> allowed;
  std::vector<std::string> denied;
};

// The table name of command `command` of group `group`: "plugin:", the group without a leading
// "core:", "|" and the command. ("core:window", "set_focus") -> "plugin:window|set_focus".
std::string command_name(std::string_view group, std::string_view command);

// The permission name that allows (or denies) `command`: "allow-" (or "deny-") and the command
// with every '_' turned into '-'.
std::string allow_permission_name(std::string_view command);
std::string deny_permission_name(std::string_view command);

// All groups by name, in byte-wise order. Immutable after build(): any thread may read it.
class PermissionCatalogue {
 public:
  using Groups = std::map<std::string, PermissionGroup, std::less<>>;

  // The program's catalogue: 12 groups, one per shell module and service, plus "core".
  static PermissionCatalogue build();

  const Groups& groups() const { return m_groups; }
  const PermissionGroup* find_group(std::string_view name) const;

  // Expands `identifier` ("group:name", split at the last colon; name "default" is the group's
  // default set) into its commands. Fails for an identifier the catalogue does not know.
  Result<ExpandedPermission> expand(std::string_view identifier) const;

 private:
  explicit PermissionCatalogue(Groups groups) : m_groups(std::move(groups)) {}
  Result<void> expand_into(std::string_view identifier, int depth, ExpandedPermission& out) const;

  Groups m_groups;
};

}  // namespace tarnwick::config
