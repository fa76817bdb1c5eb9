#include "services/links/program_table.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "bridge/arguments.h"

namespace tarnwick::links {
namespace {

// Accepted name (lower case) -> the program name handed to the system.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kPrograms = {{
    {"open", "open"},
    {"start", "start"},
    {"xdg-open", "xdg-open"},
    {"gio", "gio"},
    {"gnome-open", "gnome-open"},
    {"kde-open", "kde-open"},
    {"wslview", "wslview"},
    {"firefox", "firefox"},
    {"chrome", "google-chrome"},
    {"google chrome", "google-chrome"},
    {"chromium", "chromium"},
    {"safari", "safari"},
}};

// Full Unicode lower-casing without a language's special rules. Bytes that are not UTF-8 turn
// into U+FFFD, which names no program anyway.
std::string lower_case(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  unicode.toLower(icu::Locale::getRoot());
  std::string lowered;
  unicode.toUTF8String(lowered);
  return lowered;
}

// Lower-casing keeps at least a third of a text's bytes (U+212A KELVIN SIGN, three bytes, becomes
// "k"), so a name longer than this cannot become an entry and is not lower-cased at all.
constexpr std::size_t kLongestUsefulName = 64;

}  // namespace

Result<std::string> program_for_name(std::string_view name) {
  if (name.size() <= kLongestUsefulName) {
    const std::string lowered = lower_case(name);
    for (const auto& [accepted, program] : kPrograms) {
      if (lowered == accepted)
        return std::string(program);
    }
  }
  return fail("unknown program " + std::string(name));
}

Result<std::string> read_program_value(const Json& value) {
  auto name = bridge::read_string_value(value);
  if (!name)
    return name.take_error();
  return program_for_name(*name);
}

}  // namespace tarnwick::links
