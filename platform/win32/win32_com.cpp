#include "platform/win32/win32_com.h"

#include <objbase.h>

namespace tarnwick::win32 {

ComApartmentScope::ComApartmentScope() {
  const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  m_entered = result == S_OK || result == S_FALSE;
}

ComApartmentScope::~ComApartmentScope() {
  if (m_entered)
    CoUninitialize();
}

}  // namespace tarnwick::win32
