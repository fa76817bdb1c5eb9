// A WebView2 completion or event handler made from a function: the COM object the runtime calls
// back, built for any handler interface of WebView2.h whose one method is Invoke. The runtime
// calls it on the main thread; the reference count is atomic because the runtime may release it
// from elsewhere.
#pragma once

#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

#include "platform/win32/webview2/com_ref.h"

namespace tarnwick::win32 {

template <typename Interface, const IID& kInterfaceId,
          typename Signature = decltype(&Interface::Invoke)>
class ComHandler;

template <typename Interface, const IID& kInterfaceId, typename... Args>
class ComHandler<Interface, kInterfaceId, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final
    : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // A new handler holding the one reference the caller owns.
  static Interface* create(Function function) { return new ComHandler(std::move(function)); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr)
      return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, kInterfaceId)) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --m_references;
    if (left == 0)
      delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return m_function ? m_function(args...) : S_OK;
  }

 private:
  explicit ComHandler(Function function) : m_function(std::move(function)) {}
  ~ComHandler() = default;

  std::atomic<ULONG> m_references{1};
  Function m_function;
};

// The handler for `function`, as the one reference the caller owns.
template <typename Interface, const IID& kInterfaceId, typename Function>
ComRef<Interface> make_handler(Function function) {
  return ComRef<Interface>::adopt(ComHandler<Interface, kInterfaceId>::create(std::move(function)));
}

}  // namespace tarnwick::win32
