// The COM and Windows Runtime apartments a thread of the program works in, entered and left in
// one way for every Windows piece: the main thread's single-threaded apartment (the web views and
// the task dialog need one), the link opener's, the PNG decoder's multithreaded one and the toast
// thread's Windows Runtime one. Never a thread-local object: an apartment is left at a known
// point on its own thread, never under the loader lock at thread or process exit.
#pragma once

#include <windows.h>

namespace tarnwick::win32 {

enum class ApartmentKind {
  kSingleThreaded,  // CoInitializeEx, apartment-threaded, without OLE1 DDE
  kMultithreaded,   // CoInitializeEx, multithreaded
  kRuntime,         // RoInitialize, multithreaded (combase.dll, Windows 8 and later)
};

// Enters an apartment of `kind` on the calling thread: S_OK, S_FALSE when the thread was already
// in one of that kind, RPC_E_CHANGED_MODE when it is in one of another kind (which it keeps),
// E_NOTIMPL for the Windows Runtime on a system without it.
HRESULT enter_apartment(ApartmentKind kind);
// Leaves it again, once for every successful enter_apartment, on the same thread.
void leave_apartment(ApartmentKind kind);

// Enters an apartment of `kind` on the constructing thread and leaves it in the destructor,
// which must run on the same thread; leaves nothing when entering failed.
class ApartmentScope {
 public:
  explicit ApartmentScope(ApartmentKind kind);
  ~ApartmentScope();
  ApartmentScope(const ApartmentScope&) = delete;
  ApartmentScope& operator=(const ApartmentScope&) = delete;

  HRESULT entered() const { return m_entered; }
  // COM can be used on the thread: the apartment was entered, or the thread already had one of
  // another kind.
  bool usable() const { return SUCCEEDED(m_entered) || m_entered == RPC_E_CHANGED_MODE; }

 private:
  ApartmentKind m_kind;
  HRESULT m_entered;
};

}  // namespace tarnwick::win32
