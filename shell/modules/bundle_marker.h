// The bundle marker: a text inside the executable that records the kind of installer package
// the executable was built into. As compiled, the marker says nothing ("unstamped"); the
// packaging step overwrites its kind field in the finished executable (see
// tools/stamp_bundle_kind.cpp), and the `app` module reads it back at run time.
//
// Layout in the file: the marker prefix (which occurs nowhere else in the executable), then a
// field of kBundleKindFieldSize bytes holding a lowercase word padded with NUL bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tarnwick::shell {

inline constexpr std::size_t kBundleKindFieldSize = 16;

// The installer kinds a marker may record.
inline constexpr std::string_view kBundleKinds[] = {"deb", "rpm", "appimage", "msi", "nsis"};

// The marker prefix, read from this executable's own marker. Any thread.
std::string bundle_marker_prefix();

// The kind this executable's marker records, or nothing when it was never stamped (or holds
// a word that names no kind). Any thread.
std::optional<std::string> bundle_kind();

// The kind a kind field records, or nothing.
std::optional<std::string> bundle_kind_from_field(std::string_view field);

// Writes `kind` into the kind field of the one marker in `image` (the bytes of an executable).
// Fails when `kind` is not one of kBundleKinds, or when the image holds no marker or more than
// one.
Result<void> stamp_bundle_kind(std::vector<std::uint8_t>& image, std::string_view kind);

// The same for the file at `path`, rewritten in place.
Result<void> stamp_bundle_kind_file(const std::string& path, std::string_view kind);

}  // namespace tarnwick::shell
