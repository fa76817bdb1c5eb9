#include "platform/win32/tooltip_cut.h"

namespace tarnwick::win32 {
namespace {

bool is_high_surrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::size_t utf16_cut_length(std::u16string_view text, std::size_t max_units) {
  if (text.size() <= max_units)
    return text.size();
  std::size_t length = max_units;
  // The unit after the cut is the second half of a pair whose first half would be kept alone.
  if (length > 0 && is_high_surrogate(text[length - 1]) && is_low_surrogate(text[length]))
    --length;
  return length;
}

}  // namespace tarnwick::win32
