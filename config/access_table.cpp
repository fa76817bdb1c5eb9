/*
 * Expands grants into the table that access checks read, and holds the matching rules for its
 * entries. For each grant, build_access_table() has add_grant() collect command names from the
 * catalogue, compile the patterns and file one shared entry under each name. Later,
 * OriginClass::matches() and AccessEntry::matches_labels() test those compiled patterns against a
 * call.
 */
#include "config/access_table.h"

#include <set>
#include <utility>

namespace tarnwick::config {
namespace {

// Stops at the first pattern that does not compile and names it in the error, with `what` telling
// which list it came from. An empty list succeeds and gives no patterns, which match nothing.
Result<std::vector<GlobPattern>> compile_patterns(const std::vector<std::string>& sources,
                                                  std::string_view what) {
  std::vector<GlobPattern> patterns;
  patterns.reserve(sources.size());
  for (const std::string& source : sources) {
    auto pattern = GlobPattern::compile(source);
    if (!pattern) {
      return fail(std::string(what) + " pattern \"" + source + "\": " + pattern.error());
    }
    patterns.push_back(std::move(pattern).value());
  }
  return patterns;
}

// Adds one entry per name to `map`, in name order.
void add_entries(AccessTable::Map& map, const std::set<std::string>& names,
                 const AccessEntry& entry) {
  for (const std::string& name : names)
    map[name].push_back(entry);
}

Result<void> add_grant(const PermissionCatalogue& catalogue, const AccessGrant& grant,
                       AccessTable& table) {
  // Sets merge the names of all the grant's permissions, so a command allowed by two of them still
  // gets one entry. A name may land in both sets; lookup() reads the denied map first, so the
  // denial wins where its origin matches.
  std::set<std::string> allowed;
  std::set<std::string> denied;
  for (const std::string& permission : grant.permissions) {
    auto expanded = catalogue.expand(permission);
    if (!expanded)
      return expanded.take_error();
    allowed.insert(expanded->allowed.begin(), expanded->allowed.end());
    denied.insert(expanded->denied.begin(), expanded->denied.end());
  }

  auto windows = compile_patterns(grant.windows, "window label");
  if (!windows)
    return windows.take_error();
  auto webviews = compile_patterns(grant.webviews, "web view label");
  if (!webviews)
    return webviews.take_error();
  auto urls = compile_patterns(grant.remote_urls, "remote URL");
  if (!urls)
    return urls.take_error();

  // Whether there are URL patterns picks the origin class, and is tested before the patterns are
  // moved out.
  AccessEntry entry{
      .origin = urls->empty() ? OriginClass::local() : OriginClass::remote(std::move(*urls)),
      .windows = std::move(windows).value(),
      .webviews = std::move(webviews).value(),
      .scope_id = std::nullopt,
  };
  add_entries(table.allowed, allowed, entry);
  add_entries(table.denied, denied, entry);
  return success();
}

}  // namespace

bool OriginClass::matches(const CallOrigin& origin) const {
  // Settles each case with a local side: true only when both are local. A remote class therefore
  // refuses a local page without trying its patterns, and only remote against remote reaches the
  // loop.
  if (m_local || origin.local)
    return m_local && origin.local;
  for (const GlobPattern& pattern : m_url_patterns) {
    if (pattern.matches(origin.url))
      return true;
  }
  return false;
}

bool AccessEntry::matches_labels(std::string_view window_label,
                                 std::string_view webview_label) const {
  // One match in either list is enough. With windows {"main", "mini"} and no web view patterns,
  // every web view inside "main" passes.
  for (const GlobPattern& pattern : webviews) {
    if (pattern.matches(webview_label))
      return true;
  }
  for (const GlobPattern& pattern : windows) {
    if (pattern.matches(window_label))
      return true;
  }
  return false;
}

Result<AccessTable> build_access_table(const PermissionCatalogue& catalogue,
                                       std::span<const AccessGrant> grants) {
  AccessTable table;
  // Grants are added in order, so a command's entries keep the order of the grants. A failure
  // drops the partly filled table.
  for (const AccessGrant& grant : grants) {
    auto added = add_grant(catalogue, grant, table);
    if (!added)
      return added.take_error();
  }
  return table;
}

}  // namespace tarnwick::config
