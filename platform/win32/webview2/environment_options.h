// The options a WebView2 environment is created with (ICoreWebView2EnvironmentOptions of
// WebView2.h): browser arguments, language, the runtime version this build targets, and no
// single sign-on with the system's account. Our own small COM class: the SDK's helper class needs
// a COM library mingw does not have.
#pragma once

#include <WebView2.h>
#include <windows.h>

#include <string>

#include "platform/win32/support/com_object.h"

namespace tarnwick::win32 {

// Built on the main thread and read by the runtime; the reference count is atomic.
class EnvironmentOptions final
    : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions,
                       IID_ICoreWebView2EnvironmentOptions> {
 public:
  // A new object holding the one reference the caller owns.
  static EnvironmentOptions* create(std::wstring browser_arguments, std::wstring language);

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;

 private:
  friend class ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions,
                         IID_ICoreWebView2EnvironmentOptions>;

  EnvironmentOptions(std::wstring browser_arguments, std::wstring language);
  ~EnvironmentOptions() = default;

  std::wstring m_browser_arguments;
  std::wstring m_language;
  std::wstring m_target_version;
  BOOL m_single_sign_on = FALSE;
};

}  // namespace tarnwick::win32
