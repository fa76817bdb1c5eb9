#include "shell/offline_page.h"

#include <algorithm>

#include "bridge/script_escape.h"
#include "bridge/script_template.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::shell {
namespace {

constexpr int kFirstDelaySeconds = 2;
constexpr int kLongestDelaySeconds = 60;
// What the offline page's own document reports as its address.
constexpr std::string_view kOfflineDocumentUrl = "about:blank";

}  // namespace

int offline_retry_delay_seconds(int failures) {
  int delay = kFirstDelaySeconds;
  // The limit ends the doubling early, so a huge count cannot overflow; six failures reach 64, cut
  // to 60 below.
  for (int i = 1; i < failures && delay < kLongestDelaySeconds; ++i)
    delay *= 2;
  return std::min(delay, kLongestDelaySeconds);
}

Result<std::string> offline_page_html(std::string_view target_url, int delay_seconds) {
  bridge::ScriptTemplateValues values;
  // A string literal that cannot end the <script> element it stands in.
  values.raw.emplace("target", bridge::js_string_literal(target_url));
  values.raw.emplace("delay", std::to_string(std::max(delay_seconds, 1)));
  return bridge::fill_script_template(embedded::shell_pages_offline_html, values);
}

bool is_service_page(std::string_view url, const Url& frontend_base) {
  auto parsed = parse_url(url);
  if (!parsed)
    return false;
  return parsed->scheme() == frontend_base.scheme() &&
         parsed->hostname() == frontend_base.hostname() && parsed->port() == frontend_base.port();
}

std::optional<std::string> OfflinePageState::on_network_error(std::string_view url) {
  if (!is_service_page(url, m_frontend_base))
    return std::nullopt;
  // Uses the count including this failure, but stores it only once the page is built, so an error
  // leaves the state unchanged.
  auto html = offline_page_html(url, offline_retry_delay_seconds(m_failures + 1));
  if (!html)
    return std::nullopt;
  ++m_failures;
  m_target = std::string(url);
  return std::move(*html);
}

std::optional<std::string> OfflinePageState::on_page_lost(std::string_view url, int delay_seconds) {
  auto html = offline_page_html(url, delay_seconds);
  if (!html)
    return std::nullopt;
  m_target = std::string(url);
  return std::move(*html);
}

void OfflinePageState::on_load_finished(std::string_view url) {
  // Without this return, showing the page would reset the wait to 2 seconds each time.
  if (url == kOfflineDocumentUrl && m_target)
    return;  // the offline page itself
  m_target.reset();
  m_failures = 0;
}

}  // namespace tarnwick::shell
