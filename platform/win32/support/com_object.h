// The IUnknown half of a COM class of ours that offers one interface (a WebView2 handler, the
// environment options): QueryInterface for IUnknown and that interface, and a reference count
// that deletes the object at zero. The count is atomic: the runtime may take and give back
// references on threads of its own.
#pragma once

#include <unknwn.h>

#include <atomic>

namespace tarnwick::win32 {

// `Derived` is the class itself, deleted as such; it makes ComObject a friend when its
// destructor is private. A new object holds one reference, the creator's.
template <typename Derived, typename Interface, const IID& kInterfaceId>
class ComObject : public Interface {
 public:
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
      delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

 private:
  std::atomic<ULONG> m_references{1};
};

}  // namespace tarnwick::win32
