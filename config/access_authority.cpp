/*
 * Answers whether a command is granted, from a table and scope values taken over at construction.
 * lookup() tries the denials first and then collects the matching grants; the scope readers find
 * values by id or by group name. These three hold the mutex for their whole body and return
 * copies, so a caller can keep a result after the lock is released.
 */
#include "config/access_authority.h"

#include <utility>

namespace tarnwick::config {

AccessAuthority::AccessAuthority(PermissionCatalogue catalogue, AccessTable table,
                                 ScopeStore scopes, bool check_app_commands)
    : m_catalogue(std::move(catalogue)),
      m_table(std::move(table)),
      m_scopes(std::move(scopes)),
      m_check_app_commands(check_app_commands) {}

std::optional<std::vector<AccessEntry>> AccessAuthority::lookup(std::string_view command,
                                                                std::string_view window_label,
                                                                std::string_view webview_label,
                                                                const CallOrigin& origin) const {
  std::lock_guard lock(m_mutex);
  if (auto denied = m_table.denied.find(command); denied != m_table.denied.end()) {
    // Labels play no part here: a denial from a grant for window "mini" also refuses the command
    // in "main".
    for (const AccessEntry& entry : denied->second) {
      if (entry.origin.matches(origin))
        return std::nullopt;
    }
  }
  auto allowed = m_table.allowed.find(command);
  if (allowed == m_table.allowed.end())
    return std::nullopt;
  std::vector<AccessEntry> kept;
  for (const AccessEntry& entry : allowed->second) {
    if (entry.origin.matches(origin) && entry.matches_labels(window_label, webview_label)) {
      kept.push_back(entry);
    }
  }
  // No match gives the same answer as an unknown command, so a returned vector holds at least one
  // entry.
  if (kept.empty())
    return std::nullopt;
  return kept;
}

std::optional<ScopeValues> AccessAuthority::command_scope(std::uint64_t scope_id) const {
  std::lock_guard lock(m_mutex);
  auto it = m_scopes.command_scopes.find(scope_id);
  if (it == m_scopes.command_scopes.end())
    return std::nullopt;
  return it->second;
}

std::optional<ScopeValues> AccessAuthority::global_scope(std::string_view group) const {
  std::lock_guard lock(m_mutex);
  auto it = m_scopes.global_scopes.find(group);
  if (it == m_scopes.global_scopes.end())
    return std::nullopt;
  return it->second;
}

}  // namespace tarnwick::config
