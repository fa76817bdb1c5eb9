#include "platform/win32/support/wide_text.h"

#include <windows.h>

#include <climits>

namespace tarnwick::win32 {
namespace {

// Converts with MultiByteToWideChar's `flags`; false when the system refuses the text.
bool widen(std::string_view text, DWORD flags, std::wstring& wide) {
  wide.clear();
  if (text.empty())
    return true;
  if (text.size() > INT_MAX)
    return false;
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, flags, text.data(), size, nullptr, 0);
  if (units <= 0)
    return false;
  wide.resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(CP_UTF8, flags, text.data(), size, wide.data(), units) == units;
}

}  // namespace

std::wstring to_wide(std::string_view text) {
  std::wstring wide;
  if (!widen(text, 0, wide))
    wide.clear();
  return wide;
}

std::optional<std::wstring> to_wide_exact(std::string_view text) {
  std::wstring wide;
  if (!widen(text, MB_ERR_INVALID_CHARS, wide))
    return std::nullopt;
  return wide;
}

std::string to_utf8(std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int units = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0)
    return {};
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), units, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace tarnwick::win32
