#include "platform/win32/webview2/environments.h"

#include <utility>

#include "platform/win32/webview2/com_handler.h"
#include "platform/win32/webview2/environment_options.h"

namespace tarnwick::win32 {

void WebView2Environments::request(const EnvironmentSettings& settings, Ready ready) {
  if (auto found = m_slots.find(settings); found != m_slots.end()) {
    std::shared_ptr<Slot> slot = found->second;
    if (slot->environment) {
      ready(S_OK, slot->environment.get());
    } else {
      slot->waiting.push_back(std::move(ready));  // its creation is under way
    }
    return;
  }
  auto slot = std::make_shared<Slot>();
  slot->waiting.push_back(std::move(ready));
  // In the map before the creation starts, so that the completion handler or the failure path
  // below finds the slot.
  m_slots.emplace(settings, slot);

  auto options = ComRef<ICoreWebView2EnvironmentOptions>::adopt(
      EnvironmentOptions::create(settings.browser_arguments, settings.language));
  auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                              IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [this, settings](HRESULT result, ICoreWebView2Environment* environment) {
        created(settings, result, environment);
        return S_OK;
      });
  const HRESULT started = m_create(
      settings.browser_folder ? settings.browser_folder->c_str() : nullptr,
      settings.data_folder ? settings.data_folder->c_str() : nullptr, options.get(), handler.get());
  if (FAILED(started))
    created(settings, started, nullptr);
}

void WebView2Environments::forget(ICoreWebView2Environment* environment) {
  if (environment == nullptr)
    return;
  for (auto slot = m_slots.begin(); slot != m_slots.end(); ++slot) {
    if (slot->second->environment.get() == environment) {
      m_slots.erase(slot);
      return;
    }
  }
}

void WebView2Environments::created(const EnvironmentSettings& settings, HRESULT result,
                                   ICoreWebView2Environment* environment) {
  auto found = m_slots.find(settings);
  if (found == m_slots.end() || found->second->environment)
    return;  // reported already
  // This second owner keeps the slot alive past the erase below, as the loop at the end still
  // reads it.
  std::shared_ptr<Slot> slot = found->second;
  if (SUCCEEDED(result) && environment == nullptr)
    result = E_POINTER;
  if (SUCCEEDED(result)) {
    slot->environment = ComRef<ICoreWebView2Environment>(environment);
  } else {
    m_slots.erase(found);
  }
  // Moved out before a callback runs, so a callback that makes a new request cannot change the
  // vector being walked.
  std::vector<Ready> waiting = std::move(slot->waiting);
  slot->waiting.clear();
  for (Ready& ready : waiting)
    ready(result, slot->environment.get());
}

}  // namespace tarnwick::win32
