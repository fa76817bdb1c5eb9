#include "platform/win32/webview2_loader.h"

#include <objbase.h>

#include <string>

#include "platform/win32/support/error_text.h"
#include "platform/win32/support/wide_text.h"

namespace tarnwick::win32 {
namespace {

constexpr wchar_t kLoaderFileName[] = L"WebView2Loader.dll";

// GetAvailableCoreWebView2BrowserVersionString(browserExecutableFolder, versionInfo).
using VersionFunction = HRESULT(STDAPICALLTYPE*)(PCWSTR, LPWSTR*);

Result<std::wstring> executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return fail(last_error_text());
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

Result<WebView2Loader> WebView2Loader::load() {
  auto folder = executable_folder();
  if (!folder)
    return fail("cannot find the executable's folder: " + folder.error());
  const std::wstring path = *folder + L"\\" + kLoaderFileName;
  WebView2Loader loader;
  loader.m_module = LoadLibraryW(path.c_str());
  if (loader.m_module == nullptr) {
    return fail("cannot load " + to_utf8(path) + ": " + last_error_text());
  }
  loader.m_create_environment =
      GetProcAddress(loader.m_module, "CreateCoreWebView2EnvironmentWithOptions");
  auto version = reinterpret_cast<VersionFunction>(reinterpret_cast<void*>(
      GetProcAddress(loader.m_module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (loader.m_create_environment == nullptr || version == nullptr) {
    return fail("the WebView2 loader lacks its functions: " + last_error_text());
  }
  LPWSTR text = nullptr;
  // No browser folder: the installed runtime (or what the documented overrides name).
  if (SUCCEEDED(version(nullptr, &text)) && text != nullptr) {
    loader.m_runtime_version = to_utf8(text);
  }
  if (text != nullptr)
    CoTaskMemFree(text);
  return loader;
}

}  // namespace tarnwick::win32
