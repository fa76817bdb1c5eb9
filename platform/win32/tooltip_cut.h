// Where a UTF-16 text is cut to fit a fixed buffer (the tray icon's tooltip holds 127 code
// units and its terminator): never between the two halves of a surrogate pair, which would leave
// a lone half the shell draws as a box. No Windows header: tested on every build.
#pragma once

#include <cstddef>
#include <string_view>

namespace tarnwick::win32 {

// The number of leading code units of `text` to keep: all of them when they fit in
// `max_units`, otherwise at most `max_units` ending on a character boundary. Pure; any thread.
std::size_t utf16_cut_length(std::u16string_view text, std::size_t max_units);

}  // namespace tarnwick::win32
