// The access authority: the one object that decides whether a page may call a command. It
// holds the access table, the permission catalogue the table was expanded from and the scope
// values, behind one lock.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "config/access_table.h"
#include "config/call_origin.h"
#include "config/permission_catalogue.h"
#include "config/scope_store.h"

namespace tarnwick::config {

// Built once with the application context and never changed afterwards. Any thread may call
// lookup() and the scope readers; each takes the lock for that one lookup. Neither copyable nor
// movable (it owns the lock): hold it by pointer.
class AccessAuthority {
 public:
  AccessAuthority(PermissionCatalogue catalogue, AccessTable table, ScopeStore scopes,
                  bool check_app_commands);
  AccessAuthority(const AccessAuthority&) = delete;
  AccessAuthority& operator=(const AccessAuthority&) = delete;

  // The entries that grant `command` to a page with `origin` in window `window_label` and web
  // view `webview_label`, or nothing when it is not granted:
  //   1. a denial whose origin class matches `origin` refuses, whatever the labels;
  //   2. otherwise the allowed entries for `command` whose origin class matches and whose web
  //      view patterns match `webview_label` or whose window patterns match `window_label`,
  //      in table order; nothing when none is left.
  std::optional<std::vector<AccessEntry>> lookup(std::string_view command,
                                                 std::string_view window_label,
                                                 std::string_view webview_label,
                                                 const CallOrigin& origin) const;

  // Whether application commands (names without "plugin:") called by local pages must be
  // granted by the table. Remote pages always need a grant.
  bool check_app_commands() const { return m_check_app_commands; }

  // The scope values behind an entry's scope id, and those of a whole group; nothing when the
  // store holds none.
  std::optional<ScopeValues> command_scope(std::uint64_t scope_id) const;
  std::optional<ScopeValues> global_scope(std::string_view group) const;

  // For inspection. Both are fixed at construction, so reading them needs no lock.
  const PermissionCatalogue& catalogue() const { return m_catalogue; }
  const AccessTable& table() const { return m_table; }

 private:
  mutable std::mutex m_mutex;
  const PermissionCatalogue m_catalogue;
  const AccessTable m_table;
  const ScopeStore m_scopes;
  const bool m_check_app_commands;
};

}  // namespace tarnwick::config
