#include "platform/win32/webview2/co_text.h"

#include <objbase.h>

#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {

std::string take_co_text(LPWSTR text) {
  if (text == nullptr)
    return {};
  std::string utf8 = to_utf8(text);
  CoTaskMemFree(text);
  return utf8;
}

}  // namespace tarnwick::win32
