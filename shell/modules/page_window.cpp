/*
 * Checks a window entry field by field and stops at the first one a page may not set, so the error
 * names a single field. The address comes last, since it must be resolved before its scheme and
 * host can be judged.
 */
#include "shell/modules/page_window.h"

#include <string>

#include "bridge/page_api.h"
#include "config/page_url.h"

namespace tarnwick::shell {
namespace {

Error not_from_a_page(std::string_view key) {
  return fail("window entry: `" + std::string(key) + "` cannot be set by a page");
}

Result<void> check_page_url(const std::string& page, const Url& frontend_base) {
  auto url = config::resolve_page_url(page, frontend_base);
  if (!url)
    return fail("window entry: `url` is not a URL: " + url.error());
  // Testing the resolved URL instead of the text covers relative addresses too, which take their
  // scheme from `frontend_base`.
  if (url->scheme() != "http" && url->scheme() != "https") {
    return fail("window entry: `url` must be an http or https address, not a " + url->protocol() +
                " one");
  }
  // Where the web view runtime serves the program's own protocol over http (WebView2).
  const std::string own_host = std::string(page_api::kIpcProtocol) + ".localhost";
  if (url->hostname() == own_host)
    return fail("window entry: `url` must not address the program's own " + own_host);
  return success();
}

}  // namespace

Result<void> check_page_window_entry(const config::WindowEntry& entry, const Url& frontend_base) {
  if (entry.data_directory) {
    auto named = config::check_data_folder_name(*entry.data_directory);
    if (!named)
      return named;
  }
  // For these two fields presence alone is refused, whatever the value.
  if (entry.additional_browser_args)
    return not_from_a_page("additionalBrowserArgs");
  if (entry.proxy_url)
    return not_from_a_page("proxyUrl");
  // An explicit false asks for nothing and passes like an absent field; only true is refused.
  if (entry.devtools.value_or(false))
    return not_from_a_page("devtools");
  return check_page_url(entry.url, frontend_base);
}

}  // namespace tarnwick::shell
