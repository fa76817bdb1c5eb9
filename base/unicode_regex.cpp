#include "base/unicode_regex.h"

#include <unicode/parseerr.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace tarnwick {

// Only ICU's C API is used here: Windows ships ICU as icu.dll, which exports no C++ API.
struct UnicodeRegex::Compiled {
  URegularExpression* pattern = nullptr;
  Compiled() = default;
  Compiled(const Compiled&) = delete;
  Compiled& operator=(const Compiled&) = delete;
  ~Compiled() { uregex_close(pattern); }
};

namespace {

constexpr std::size_t kMaxLength =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
constexpr UChar32 kReplacementCharacter = 0xFFFD;

// UTF-8 to UTF-16; each ill-formed sequence becomes U+FFFD. Empty on a conversion failure.
std::vector<UChar> to_utf16(std::string_view utf8, bool& converted) {
  const auto length = static_cast<std::int32_t>(utf8.size());
  // UTF-16 never takes more code units than UTF-8 takes bytes.
  std::vector<UChar> text(utf8.size() + 1);
  std::int32_t written = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(text.data(), static_cast<std::int32_t>(text.size()), &written, utf8.data(),
                       length, kReplacementCharacter, nullptr, &status);
  converted = U_SUCCESS(status);
  text.resize(converted ? static_cast<std::size_t>(written) : 0);
  return text;
}

// Closes a matcher however the match ends.
struct MatcherHolder {
  URegularExpression* matcher = nullptr;
  ~MatcherHolder() { uregex_close(matcher); }
};

}  // namespace

UnicodeRegex::UnicodeRegex(std::string source, std::shared_ptr<const Compiled> compiled)
    : m_source(std::move(source)), m_compiled(std::move(compiled)) {}

Result<UnicodeRegex> UnicodeRegex::compile(std::string_view pattern) {
  if (pattern.size() > kMaxLength)
    return fail("pattern too long");
  bool converted = false;
  const std::vector<UChar> text = to_utf16(pattern, converted);
  if (!converted)
    return fail("pattern is not convertible to UTF-16");
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  auto shared = std::make_shared<Compiled>();
  // uregex_open keeps its own copy of the pattern.
  shared->pattern = uregex_open(text.data(), static_cast<std::int32_t>(text.size()), 0, &where,
                                &status);
  if (U_FAILURE(status) || shared->pattern == nullptr) {
    std::string message = u_errorName(status);
    if (where.line > 1) {
      message +=
          " at line " + std::to_string(where.line) + ", offset " + std::to_string(where.offset);
    } else if (where.offset >= 0) {
      message += " at offset " + std::to_string(where.offset);
    }
    return fail(std::move(message));
  }
  return UnicodeRegex(std::string(pattern), std::move(shared));
}

bool UnicodeRegex::full_match(std::string_view utf8) const {
  return run(utf8, true);
}

bool UnicodeRegex::search(std::string_view utf8) const {
  return run(utf8, false);
}

// The compiled pattern is only read; each call matches with a clone of its own, which shares
// the pattern but not the match state, so threads may match at the same time.
bool UnicodeRegex::run(std::string_view utf8, bool whole) const {
  if (utf8.size() > kMaxLength)
    return false;
  bool converted = false;
  const std::vector<UChar> text = to_utf16(utf8, converted);
  if (!converted)
    return false;
  UErrorCode status = U_ZERO_ERROR;
  MatcherHolder holder{uregex_clone(m_compiled->pattern, &status)};
  if (U_FAILURE(status) || holder.matcher == nullptr)
    return false;
  // The matcher reads the text in place; `text` outlives it.
  uregex_setText(holder.matcher, text.data(), static_cast<std::int32_t>(text.size()), &status);
  const UBool found =
      whole ? uregex_matches(holder.matcher, -1, &status) : uregex_find(holder.matcher, 0, &status);
  return U_SUCCESS(status) && found;
}

}  // namespace tarnwick
