/*
 * Parses, prints and orders semantic versions. Parsing cuts the text from the right, first the
 * build part, then the pre-release part, and reads what remains as three numbers. Both optional
 * parts stay dotted strings, which the comparison splits again each time. That comparison relies
 * on the parser having refused leading zeros, so a SemVer filled in by hand must keep the same
 * rule.
 */
#include "base/semver.h"

#include <charconv>
#include <vector>

namespace tarnwick {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Empty text is not numeric, which lets parse_semver refuse "1..3" with this one test.
bool is_numeric(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c))
      return false;
  }
  return !text.empty();
}

// Yields at least one part, and keeps empty ones: "" gives one empty part, "a..b" gives three. The
// parts are views into the caller's text, which must outlive them.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos)
      return parts;
    text.remove_prefix(dot + 1);
  }
}

// Returns a reason text when the identifiers are malformed, an empty text otherwise.
std::string check_identifiers(std::string_view text, bool pre_release) {
  const char* part = pre_release ? "pre-release" : "build";
  for (std::string_view identifier : split_dots(text)) {
    // Also catches a bare "1.0.0-" or "1.0.0+", whose part is empty and splits into one empty
    // identifier.
    if (identifier.empty())
      return std::string("empty ") + part + " identifier";
    for (char c : identifier) {
      if (!is_identifier_char(c))
        return std::string("invalid character in ") + part + " part";
    }
    // Build identifiers may keep leading zeros, as in "+001", because they are never compared as
    // numbers.
    if (pre_release && is_numeric(identifier) && identifier.size() > 1 && identifier[0] == '0') {
      return "leading zero in numeric pre-release identifier";
    }
  }
  return {};
}

// Numeric identifiers have no leading zeros, so the longer one is the larger.
std::weak_ordering compare_numeric(std::string_view a, std::string_view b) {
  // Works on the digits themselves, so identifiers too long for any integer type cannot overflow:
  // "9" is below "10" by length, and equal lengths compare digit by digit.
  if (a.size() != b.size())
    return a.size() <=> b.size();
  return a.compare(b) <=> 0;
}

std::weak_ordering compare_pre_release(std::string_view a, std::string_view b) {
  // true orders above false, so an empty part is the greater; two empty parts are equivalent.
  if (a.empty() || b.empty())
    return a.empty() <=> b.empty();  // no pre-release ranks above any
  const auto a_parts = split_dots(a);
  const auto b_parts = split_dots(b);
  for (std::size_t i = 0; i < a_parts.size() && i < b_parts.size(); ++i) {
    const bool a_numeric = is_numeric(a_parts[i]);
    const bool b_numeric = is_numeric(b_parts[i]);
    std::weak_ordering order = std::weak_ordering::equivalent;
    if (a_numeric && b_numeric) {
      order = compare_numeric(a_parts[i], b_parts[i]);
    } else if (a_numeric != b_numeric) {
      order = a_numeric ? std::weak_ordering::less : std::weak_ordering::greater;
    } else {
      // Text order applies even where digits occur inside: "rc10" comes before "rc9", while
      // "rc.10" comes after "rc.9".
      order = a_parts[i].compare(b_parts[i]) <=> 0;
    }
    if (order != 0)
      return order;
  }
  return a_parts.size() <=> b_parts.size();
}

}  // namespace

std::string SemVer::to_string() const {
  std::string text =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty())
    text += "-" + pre_release;
  if (!build.empty())
    text += "+" + build;
  return text;
}

std::weak_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (a.major != b.major)
    return a.major <=> b.major;
  if (a.minor != b.minor)
    return a.minor <=> b.minor;
  if (a.patch != b.patch)
    return a.patch <=> b.patch;
  return compare_pre_release(a.pre_release, b.pre_release);
}

Result<SemVer> parse_semver(std::string_view text) {
  const auto invalid = [&](const std::string& reason) {
    return fail("invalid semantic version \"" + std::string(text) + "\": " + reason);
  };

  std::string_view rest = text;
  SemVer version;
  // The build part must go first, since it may itself contain '-': in "1.0.0+a-b" the hyphen does
  // not start a pre-release. A second '+' stays in the build text and fails the character check.
  const auto build_at = rest.find('+');
  if (build_at != std::string_view::npos) {
    version.build = std::string(rest.substr(build_at + 1));
    if (auto reason = check_identifiers(version.build, false); !reason.empty()) {
      return invalid(reason);
    }
    rest = rest.substr(0, build_at);
  }
  // Only the first '-' separates, so "1.0.0-rc-1" has the pre-release "rc-1".
  const auto pre_release_at = rest.find('-');
  if (pre_release_at != std::string_view::npos) {
    version.pre_release = std::string(rest.substr(pre_release_at + 1));
    if (auto reason = check_identifiers(version.pre_release, true); !reason.empty()) {
      return invalid(reason);
    }
    rest = rest.substr(0, pre_release_at);
  }

  const auto numbers = split_dots(rest);
  if (numbers.size() != 3)
    return invalid("expected major.minor.patch");
  std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view number = numbers[i];
    if (!is_numeric(number))
      return invalid("version numbers must be digits");
    if (number.size() > 1 && number[0] == '0')
      return invalid("leading zero in version number");
    // With only digits left, the conversion can fail just by exceeding 64 bits:
    // 18446744073709551615 is accepted, 18446744073709551616 is not.
    const auto [end, error] =
        std::from_chars(number.data(), number.data() + number.size(), *fields[i]);
    if (error != std::errc() || end != number.data() + number.size()) {
      return invalid("version number too large");
    }
  }
  return version;
}

}  // namespace tarnwick
