// Feeds arbitrary text to the link-opening service's readers: as a link tested by the default
// link rule (checked against a plain reading of the rule for ASCII text), as a program name for
// the `with` argument, and as a pattern of the `open` setting (compiled only: a pattern may be
// slow to match by design).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "services/links/link_rule.h"
#include "services/links/program_table.h"

namespace {

bool is_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

bool is_ascii_word(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The default rule for ASCII text: a scheme, a word character, then one more character that is
// not a line feed (a longer word run only helps when that next character is a word character).
bool default_rule_allows(std::string_view link) {
  constexpr std::array<std::string_view, 4> kSchemes = {"mailto:", "tel:", "http://", "https://"};
  for (const std::string_view scheme : kSchemes) {
    if (link.substr(0, scheme.size()) != scheme)
      continue;
    const std::size_t at = scheme.size();
    if (at + 1 < link.size() && is_ascii_word(link[at]) && link[at + 1] != '\n')
      return true;
  }
  return false;
}

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

bool is_accepted_name(std::string_view lowered) {
  constexpr std::array<std::string_view, 12> kNames = {
      "open",    "start",   "xdg-open", "gio",           "gnome-open", "kde-open",
      "wslview", "firefox", "chrome",   "google chrome", "chromium",   "safari"};
  for (const std::string_view name : kNames) {
    if (lowered == name)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  using namespace tarnwick::links;
  const std::string text(reinterpret_cast<const char*>(data), size);

  const bool allowed = LinkRule::default_rule().allows(text);
  if (is_ascii(text) && allowed != default_rule_allows(text))
    __builtin_trap();

  auto program = program_for_name(text);
  if (!program && program.error() != "unknown program " + text)
    __builtin_trap();
  if (is_ascii(text) && program.ok() != is_accepted_name(ascii_lower(text)))
    __builtin_trap();
  (void)read_program_value(Json(text));

  auto rule = LinkRule::anchored(text);
  const std::string anchored = "^" + text + "$";
  if (rule && rule->source() != anchored)
    __builtin_trap();
  if (!rule && rule.error().rfind("invalid regex " + anchored + ": ", 0) != 0)
    __builtin_trap();
  if (auto settings = parse_json(text))
    (void)LinkRule::from_settings(&*settings);
  return 0;
}
