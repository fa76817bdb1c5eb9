#include "services/links/program_table.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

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

// Full Unicode lower-casing without a language's special rules (the root locale), through ICU's
// C API, which Windows' icu.dll offers as well. Bytes that are not UTF-8 turn into U+FFFD, which
// names no program anyway; a text ICU cannot convert comes back empty.
std::string lower_case(std::string_view text) {
  const auto length = static_cast<std::int32_t>(text.size());
  UErrorCode status = U_ZERO_ERROR;
  std::vector<UChar> utf16(text.size() + 1);
  std::int32_t utf16_length = 0;
  u_strFromUTF8WithSub(utf16.data(), static_cast<std::int32_t>(utf16.size()), &utf16_length,
                       text.data(), length, 0xFFFD, nullptr, &status);
  if (U_FAILURE(status))
    return {};
  // Lower-casing at most triples the length (a code unit becomes at most three).
  std::vector<UChar> lowered(static_cast<std::size_t>(utf16_length) * 3 + 1);
  const std::int32_t lowered_length =
      u_strToLower(lowered.data(), static_cast<std::int32_t>(lowered.size()), utf16.data(),
                   utf16_length, "", &status);
  if (U_FAILURE(status))
    return {};
  std::string utf8(static_cast<std::size_t>(lowered_length) * 3 + 1, '\0');
  std::int32_t utf8_length = 0;
  u_strToUTF8(utf8.data(), static_cast<std::int32_t>(utf8.size()), &utf8_length, lowered.data(),
              lowered_length, &status);
  if (U_FAILURE(status))
    return {};
  utf8.resize(static_cast<std::size_t>(utf8_length));
  return utf8;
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
