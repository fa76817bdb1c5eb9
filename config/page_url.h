// The page-URL rule: where a window's web view goes for the `url` of its window entry.
#pragma once

#include <string_view>

#include "base/result.h"
#include "base/url.h"

namespace tarnwick::config {

// The page URL of a window entry whose `url` is `page`:
//   - an absolute URL is used unchanged;
//   - exactly "index.html" names the frontend base URL itself, with nothing appended;
//   - anything else is parsed as a URL relative to `frontend_base` (WHATWG rules), so "/mini"
//     and "mini" both give the path /mini of the base's origin when the base's path is "/".
// Fails only when the page cannot be parsed even against the base. Any thread.
Result<Url> resolve_page_url(std::string_view page, const Url& frontend_base);

}  // namespace tarnwick::config
