// One owned reference to a COM or Windows Runtime object: released when the holder goes. The one
// owning interface pointer of every Windows piece. Any thread may hold one; the object's own
// threading rules decide where it may be used (WebView2's: the main thread).
#pragma once

#include <unknwn.h>

#include <utility>

namespace tarnwick::win32 {

template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  // Takes a new reference to `object`.
  explicit ComRef(Interface* object) : m_object(object) {
    if (m_object != nullptr)
      m_object->AddRef();
  }
  // Takes over the reference the caller owns, without adding one.
  static ComRef adopt(Interface* object) {
    ComRef ref;
    ref.m_object = object;
    return ref;
  }
  ComRef(const ComRef& other) : ComRef(other.m_object) {}
  ComRef(ComRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(m_object, other.m_object);
    return *this;
  }
  ~ComRef() { reset(); }

  void reset() {
    if (Interface* object = std::exchange(m_object, nullptr))
      object->Release();
  }
  Interface* get() const { return m_object; }
  Interface* operator->() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  // For out-parameters: releases what is held and lets the callee write a new reference.
  Interface** put() {
    reset();
    return &m_object;
  }
  // The same, for the calls that hand objects out through a void**.
  void** put_void() { return reinterpret_cast<void**>(put()); }

  // The same object seen through another of its interfaces; empty when it has none.
  template <typename Other>
  ComRef<Other> query(REFIID id) const {
    ComRef<Other> other;
    if (m_object != nullptr && FAILED(m_object->QueryInterface(id, other.put_void()))) {
      other.reset();
    }
    return other;
  }

 private:
  Interface* m_object = nullptr;
};

}  // namespace tarnwick::win32
