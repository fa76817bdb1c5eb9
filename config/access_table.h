// The access table: for each command name, the grants that allow it and the denials that forbid
// it, each saying for which windows, web views and kind of page it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/glob.h"
#include "base/result.h"
#include "config/access_grant.h"
#include "config/call_origin.h"
#include "config/permission_catalogue.h"

namespace tarnwick::config {

// The kind of page an entry is for: local pages, or remote pages whose address matches one of
// the entry's URL patterns. Remote URL patterns are wildcard patterns (base/glob.h) matched
// against the whole page address as the caller reports it, for example
// "https://*.example.com/*"; `*` also runs across '/'. Immutable; any thread.
class OriginClass {
 public:
  static OriginClass local() { return OriginClass(true, {}); }
  static OriginClass remote(std::vector<GlobPattern> url_patterns) {
    return OriginClass(false, std::move(url_patterns));
  }

  bool is_local() const { return m_local; }
  const std::vector<GlobPattern>& url_patterns() const { return m_url_patterns; }

  // A local class matches local pages only; a remote class matches remote pages whose address
  // one of its patterns matches.
  bool matches(const CallOrigin& origin) const;

 private:
  OriginClass(bool local, std::vector<GlobPattern> url_patterns)
      : m_local(local), m_url_patterns(std::move(url_patterns)) {}

  bool m_local;
  std::vector<GlobPattern> m_url_patterns;
};

// One grant or denial of one command. Immutable once in the table; any thread.
struct AccessEntry {
  OriginClass origin;
  std::vector<GlobPattern> windows;
  std::vector<GlobPattern> webviews;
  std::optional<std::uint64_t> scope_id;  // absent: the granting permission carries no scope

  // True when a web view pattern matches `webview_label` or a window pattern matches
  // `window_label`.
  bool matches_labels(std::string_view window_label, std::string_view webview_label) const;
};

// The allowed and denied maps, keyed by the exact command name ("plugin:window|show"); names
// compare byte by byte. Built once, never changed afterwards.
struct AccessTable {
  using Map = std::map<std::string, std::vector<AccessEntry>, std::less<>>;
  Map allowed;
  Map denied;
};

// Expands `grants` through `catalogue`: every command a grant's permissions allow gets one entry
// for that grant in the allowed map, every command they deny one in the denied map, with the
// grant's label patterns compiled. Fails on an unknown permission or a pattern that does not
// compile.
Result<AccessTable> build_access_table(const PermissionCatalogue& catalogue,
                                       std::span<const AccessGrant> grants);

}  // namespace tarnwick::config
