// The locked table of page overrides and the query script put into an overriding page.
#include "examples/service/page_overrides.h"

#include "examples/service/site_files.h"

namespace tarnwick::standin {
namespace {

// Every lookup and change goes through this function, so different spellings of one page meet at
// the same key. A path that site_relative_path() rejects has no key.
Result<std::string> page_key(std::string_view page_path) {
  Result<std::filesystem::path> relative = site_relative_path(page_path);
  if (!relative) {
    return relative.take_error();
  }
  return "/" + relative->generic_string();
}

}  // namespace

Result<void> PageOverrides::set(std::string_view page_path, std::string_view target) {
  Result<std::string> key = page_key(page_path);
  if (!key) {
    return fail("page path: " + key.error());
  }
  // The query keeps its '?': "/test/run.html?script=labels" splits at 14 into "/test/run.html" and
  // "?script=labels". Without a '?', substr(0, npos) takes the whole target and the query is
  // empty.
  const std::size_t question = target.find('?');
  PageOverride page{std::string(target.substr(0, question)),
                    question == std::string_view::npos ? "" : std::string(target.substr(question))};
  // Checked before the lock is taken, so a bad target leaves an earlier override in place. The
  // path is stored as given, not in its normalised form.
  if (Result<std::filesystem::path> checked = site_relative_path(page.target_path); !checked) {
    return fail("target: " + checked.error());
  }
  std::lock_guard lock(m_mutex);
  m_overrides[*key] = std::move(page);
  return success();
}

Result<void> PageOverrides::remove(std::string_view page_path) {
  Result<std::string> key = page_key(page_path);
  if (!key) {
    return fail("page path: " + key.error());
  }
  std::lock_guard lock(m_mutex);
  m_overrides.erase(*key);
  return success();
}

void PageOverrides::clear() {
  std::lock_guard lock(m_mutex);
  m_overrides.clear();
}

// A path that cannot be normalised counts as not overridden. The result is a copy made under the
// lock, so it stays valid if another thread removes the entry.
std::optional<PageOverride> PageOverrides::find(std::string_view page_path) const {
  Result<std::string> key = page_key(page_path);
  if (!key) {
    return std::nullopt;
  }
  std::lock_guard lock(m_mutex);
  const auto found = m_overrides.find(*key);
  if (found == m_overrides.end()) {
    return std::nullopt;
  }
  return found->second;
}

nlohmann::json PageOverrides::to_json() const {
  nlohmann::json table = nlohmann::json::object();
  std::lock_guard lock(m_mutex);
  for (const auto& [key, page] : m_overrides) {
    // Joining the two parts gives back the target as set() received it, because the query still
    // starts with its '?'.
    table[key] = page.target_path + page.query;
  }
  return table;
}

std::string with_page_query(std::string_view html, std::string_view query) {
  // Dumping as JSON adds the quotes and escapes that a script string needs. The replace handler
  // substitutes invalid UTF-8, where the default one would throw.
  std::string literal = nlohmann::json(std::string(query))
                            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // Inside a script element "</script>" would end it early; the escape keeps the text as it is.
  std::string safe_literal;
  for (char c : literal) {
    if (c == '<') {
      safe_literal += "\\u003c";
    } else {
      safe_literal += c;
    }
  }
  const std::string script = "<script>window.__standinQuery = " + safe_literal + ";</script>";
  constexpr std::string_view kHead = "<head>";
  const std::size_t head = html.find(kHead);
  // In "<html><head><title>" the tag is found at 6, so the script goes in at 12, ahead of the
  // head's other content and able to run before later scripts read the query.
  const std::size_t at = head == std::string_view::npos ? 0 : head + kHead.size();
  std::string page;
  page.reserve(html.size() + script.size());
  page.append(html.substr(0, at)).append(script).append(html.substr(at));
  return page;
}

}  // namespace tarnwick::standin
