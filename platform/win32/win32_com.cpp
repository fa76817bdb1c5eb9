#include "platform/win32/win32_com.h"

#include <objbase.h>

namespace tarnwick::win32 {
namespace {

// One per thread; uninitialises at the thread's end what it initialised.
class ComApartment {
 public:
  ComApartment() {
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    m_initialised = result == S_OK || result == S_FALSE;
  }
  ~ComApartment() {
    if (m_initialised) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool m_initialised = false;
};

}  // namespace

void ensure_com_on_this_thread() { thread_local ComApartment apartment; }

}  // namespace tarnwick::win32
