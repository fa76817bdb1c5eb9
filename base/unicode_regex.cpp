#include "base/unicode_regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <limits>

namespace tarnwick {

struct UnicodeRegex::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

constexpr std::size_t kMaxLength =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

icu::UnicodeString to_unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
}

}  // namespace

UnicodeRegex::UnicodeRegex(std::string source, std::shared_ptr<const Compiled> compiled)
    : m_source(std::move(source)), m_compiled(std::move(compiled)) {}

Result<UnicodeRegex> UnicodeRegex::compile(std::string_view pattern) {
  if (pattern.size() > kMaxLength)
    return fail("pattern too long");
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  std::unique_ptr<icu::RegexPattern> compiled(
      icu::RegexPattern::compile(to_unicode(pattern), 0, where, status));
  if (U_FAILURE(status) || compiled == nullptr) {
    std::string message = u_errorName(status);
    if (where.line > 1) {
      message +=
          " at line " + std::to_string(where.line) + ", offset " + std::to_string(where.offset);
    } else if (where.offset >= 0) {
      message += " at offset " + std::to_string(where.offset);
    }
    return fail(std::move(message));
  }
  auto shared = std::make_shared<Compiled>();
  shared->pattern = std::move(compiled);
  return UnicodeRegex(std::string(pattern), std::move(shared));
}

bool UnicodeRegex::full_match(std::string_view utf8) const {
  return run(utf8, true);
}

bool UnicodeRegex::search(std::string_view utf8) const {
  return run(utf8, false);
}

// RegexPattern is safe to share between threads; each call gets a matcher of its own.
bool UnicodeRegex::run(std::string_view utf8, bool whole) const {
  if (utf8.size() > kMaxLength)
    return false;
  const icu::UnicodeString text = to_unicode(utf8);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->pattern->matcher(text, status));
  if (U_FAILURE(status) || matcher == nullptr)
    return false;
  const bool found = whole ? matcher->matches(status) : matcher->find(status);
  return U_SUCCESS(status) && found;
}

}  // namespace tarnwick
