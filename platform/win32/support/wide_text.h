// Text across the Windows boundary: the program speaks UTF-8, Windows UTF-16. The one conversion
// of every Windows piece (the backend, its web view and toast layers, the core's Windows halves,
// the system ICU loader). Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwick::win32 {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring to_wide(std::string_view text);
// UTF-8 to UTF-16 for text that must arrive unchanged: nothing when it is not UTF-8.
std::optional<std::wstring> to_wide_exact(std::string_view text);
// UTF-16 to UTF-8; lone surrogates become U+FFFD.
std::string to_utf8(std::wstring_view text);

}  // namespace tarnwick::win32
