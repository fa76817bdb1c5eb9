// A WebView2 completion or event handler made from a function: the COM object the runtime calls
// back, built for any handler interface of WebView2.h whose one method is Invoke. The runtime
// calls it on the main thread; the reference count (com_object.h) is atomic because the runtime
// may release it from elsewhere.
#pragma once

#include <unknwn.h>

#include <functional>
#include <utility>

#include "platform/win32/support/com_object.h"
#include "platform/win32/support/com_ref.h"

namespace tarnwick::win32 {

template <typename Interface, const IID& kInterfaceId,
          typename Signature = decltype(&Interface::Invoke)>
class ComHandler;

template <typename Interface, const IID& kInterfaceId, typename... Args>
class ComHandler<Interface, kInterfaceId, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final
    : public ComObject<
          ComHandler<Interface, kInterfaceId, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)>,
          Interface, kInterfaceId> {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // A new handler holding the one reference the caller owns.
  static Interface* create(Function function) { return new ComHandler(std::move(function)); }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    return m_function ? m_function(args...) : S_OK;
  }

 private:
  friend class ComObject<ComHandler, Interface, kInterfaceId>;

  explicit ComHandler(Function function) : m_function(std::move(function)) {}
  ~ComHandler() = default;

  Function m_function;
};

// The handler for `function`, as the one reference the caller owns.
template <typename Interface, const IID& kInterfaceId, typename Function>
ComRef<Interface> make_handler(Function function) {
  return ComRef<Interface>::adopt(ComHandler<Interface, kInterfaceId>::create(std::move(function)));
}

}  // namespace tarnwick::win32
