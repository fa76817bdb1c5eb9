/*
 * Turns a window entry's page text into a URL by trying three rules in turn; the first that
 * applies wins.
 */
#include "config/page_url.h"

#include <string>

namespace tarnwick::config {

Result<Url> resolve_page_url(std::string_view page, const Url& frontend_base) {
  // With no base given, relative text does not parse and falls through.
  if (auto absolute = parse_url(page))
    return absolute;
  if (page == "index.html")
    return frontend_base;
  auto resolved = parse_url(page, &frontend_base);
  if (!resolved) {
    return fail("page \"" + std::string(page) + "\" does not resolve against " +
                frontend_base.href() + ": " + resolved.error());
  }
  return resolved;
}

}  // namespace tarnwick::config
