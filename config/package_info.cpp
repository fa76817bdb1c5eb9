/*
 * Builds the package record from compiled-in text, parsing the version first so that malformed
 * text becomes an error result and no record is made.
 */
#include "config/package_info.h"

#include <string_view>

namespace tarnwick::config {
namespace {

constexpr std::string_view kName = "Tarnwick";
constexpr std::string_view kVersion = "0.1.1";
// The parentheses are the full-width forms U+FF08 and U+FF09.
constexpr std::string_view kDescription = "Tarnwick（鷺影）桌面版";
constexpr std::string_view kPackageName = "tarnwick-desktop";

}  // namespace

Result<PackageInfo> make_package_info() {
  auto version = parse_semver(kVersion);
  if (!version)
    return fail("package version: " + version.error());
  // Braces fill the members in declaration order, so the empty third value is `authors`.
  return PackageInfo{std::string(kName), std::move(version).value(), std::string(),
                     std::string(kDescription), std::string(kPackageName)};
}

}  // namespace tarnwick::config
