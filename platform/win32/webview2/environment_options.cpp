#include "platform/win32/webview2/environment_options.h"

#include <objbase.h>

#include <cstring>
#include <utility>

namespace tarnwick::win32 {
namespace {

// A copy the caller frees with CoTaskMemFree, as COM string properties are handed out.
HRESULT copy_out(const std::wstring& text, LPWSTR* value) {
  if (value == nullptr)
    return E_POINTER;
  // Includes the terminating null: with Windows' two-byte wchar_t, "en" takes (2 + 1) * 2 = 6
  // bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*value == nullptr)
    return E_OUTOFMEMORY;
  std::memcpy(*value, text.c_str(), bytes);
  return S_OK;
}

}  // namespace

EnvironmentOptions* EnvironmentOptions::create(std::wstring browser_arguments,
                                               std::wstring language) {
  return new EnvironmentOptions(std::move(browser_arguments), std::move(language));
}

EnvironmentOptions::EnvironmentOptions(std::wstring browser_arguments, std::wstring language)
    : m_browser_arguments(std::move(browser_arguments)),
      m_language(std::move(language)),
      // The runtime version the SDK's headers describe (read from the SDK by the build).
      m_target_version(TARNWICK_WEBVIEW2_TARGET_VERSION) {}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return copy_out(m_browser_arguments, value);
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
  // Null is stored as empty text, since assigning a null pointer to a std::wstring is undefined.
  m_browser_arguments = value != nullptr ? value : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_Language(LPWSTR* value) {
  return copy_out(m_language, value);
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_Language(LPCWSTR value) {
  m_language = value != nullptr ? value : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return copy_out(m_target_version, value);
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  m_target_version = value != nullptr ? value : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE
EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  if (allow == nullptr)
    return E_POINTER;
  *allow = m_single_sign_on;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE
EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  m_single_sign_on = allow;
  return S_OK;
}

}  // namespace tarnwick::win32
