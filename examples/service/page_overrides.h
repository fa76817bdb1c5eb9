// Test pages that the stand-in serves in place of its own pages. The program always loads "/" in
// its main window and "/mini" in the mini window, so an end-to-end test that wants another page in
// either window tells the stand-in to answer that path with a test page, query included, while the
// window's address stays as the program built it. Any thread may call it; one mutex guards it.
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick::standin {

// What to serve for an overridden page: a site path and the query that the page is to read.
struct PageOverride {
  std::string target_path;  // "/test/run.html"
  std::string query;        // "?script=labels", or empty
};

class PageOverrides {
 public:
  // Serves `target` (a site path with an optional query, "/test/run.html?script=labels") for the
  // page path. Paths are compared after normalisation, so "/mini" and "/mini/" are one page.
  Result<void> set(std::string_view page_path, std::string_view target);
  // Serves the site's own file for the page path again.
  Result<void> remove(std::string_view page_path);
  void clear();

  std::optional<PageOverride> find(std::string_view page_path) const;
  // {"<page path>": "<target with query>", ...}, page paths written with a leading slash.
  nlohmann::json to_json() const;

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, PageOverride> m_overrides;  // keyed by "/" + the normalised relative path
};

// Returns the HTML text with a script placed right after its <head> tag (at the very start when
// there is none) that sets window.__standinQuery to the query, so the page reads its parameters
// from there instead of from its address.
std::string with_page_query(std::string_view html, std::string_view query);

}  // namespace tarnwick::standin
