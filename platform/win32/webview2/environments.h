// The WebView2 environments of the process: one per set of creation settings, shared by every
// web view created with them (both windows of this program share one). The first web view
// asking for an environment starts its creation; later ones wait for it instead of creating a
// second (the runtime refuses two environments on one data folder). An environment whose
// browser process has exited is forgotten, so that the next request starts a new one.
#pragma once

#include <WebView2.h>
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/support/com_ref.h"

namespace tarnwick::win32 {

// What an environment is created with.
struct EnvironmentSettings {
  std::optional<std::wstring> browser_folder;  // unset: the installed runtime
  std::optional<std::wstring> data_folder;     // unset: the runtime's default
  std::wstring language;                       // a locale name, e.g. "zh-TW"
  std::wstring browser_arguments;
  friend auto operator<=>(const EnvironmentSettings&, const EnvironmentSettings&) = default;
};

// CreateCoreWebView2EnvironmentWithOptions: the loader's, or a test's stand-in.
using CreateEnvironmentFunction = decltype(&::CreateCoreWebView2EnvironmentWithOptions);

// Main thread only. Outlives every web view (the platform owns it).
class WebView2Environments {
 public:
  // The outcome of one request: S_OK and the environment, or the failure's result.
  using Ready = std::function<void(HRESULT, ICoreWebView2Environment*)>;

  explicit WebView2Environments(CreateEnvironmentFunction create) : m_create(create) {}
  WebView2Environments(const WebView2Environments&) = delete;
  WebView2Environments& operator=(const WebView2Environments&) = delete;

  // Runs `ready` once: at once when the environment for `settings` exists, otherwise when the
  // runtime has created it or failed to (a failed creation is tried again by the next request).
  void request(const EnvironmentSettings& settings, Ready ready);

  // The browser process behind `environment` has exited: it serves no web view again, and the
  // next request for its settings creates a new environment. Nothing happens when `environment`
  // is no longer held (another of its web views told already, or a new one is being created).
  void forget(ICoreWebView2Environment* environment);

 private:
  struct Slot {
    ComRef<ICoreWebView2Environment> environment;
    std::vector<Ready> waiting;
  };
  void created(const EnvironmentSettings& settings, HRESULT result,
               ICoreWebView2Environment* environment);

  CreateEnvironmentFunction m_create;
  std::map<EnvironmentSettings, std::shared_ptr<Slot>> m_slots;
};

}  // namespace tarnwick::win32
