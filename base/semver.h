// Semantic versions (semver.org, version 2.0.0): "1.4.0", "2.0.0-rc.1+build.7".
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick {

// A parsed semantic version. A plain value; any thread may use it.
//
// Ordering follows version precedence: major, minor and patch numerically, then a version with a
// pre-release part before the same version without one, pre-release identifiers compared one by
// one (numeric ones as numbers and before alphanumeric ones, alphanumeric ones in ASCII order,
// a shorter list first when all shared identifiers are equal). The build part takes no part in
// the ordering, so `<=>` gives a weak ordering: "1.0.0+a" and "1.0.0+b" are equivalent.
// Equality, in contrast, compares every field including the build part: two versions are equal
// only when they print the same text.
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // dot-separated identifiers without the leading '-'; empty if none
  std::string build;        // dot-separated identifiers without the leading '+'; empty if none

  // "major.minor.patch", then "-pre_release" and "+build" when present.
  std::string to_string() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
  friend std::weak_ordering operator<=>(const SemVer& a, const SemVer& b);
};

// Parses the strict form: no leading 'v', no surrounding spaces, no leading zeros in numbers or
// numeric pre-release identifiers, no empty identifiers, numbers that fit 64 bits. Fails with
// "invalid semantic version \"<text>\": <reason>".
Result<SemVer> parse_semver(std::string_view text);

}  // namespace tarnwick
