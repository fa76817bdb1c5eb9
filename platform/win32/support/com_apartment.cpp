#include "platform/win32/support/com_apartment.h"

#include <objbase.h>

#include "platform/win32/support/system_function.h"

namespace tarnwick::win32 {
namespace {

// RoInitialize and RoUninitialize from combase.dll, looked up once per process; absent before
// Windows 8.
struct RuntimeFunctions {
  HRESULT(WINAPI* initialize)(int init_type) = nullptr;
  void(WINAPI* uninitialize)() = nullptr;
};

constexpr int kRoInitMultithreaded = 1;

const RuntimeFunctions& runtime_functions() {
  static const RuntimeFunctions functions = [] {
    RuntimeFunctions found;
    found.initialize = system_function<decltype(found.initialize)>(L"combase.dll", "RoInitialize");
    found.uninitialize =
        system_function<decltype(found.uninitialize)>(L"combase.dll", "RoUninitialize");
    if (found.initialize == nullptr || found.uninitialize == nullptr)
      return RuntimeFunctions{};
    return found;
  }();
  return functions;
}

}  // namespace

HRESULT enter_apartment(ApartmentKind kind) {
  switch (kind) {
    case ApartmentKind::kSingleThreaded:
      return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    case ApartmentKind::kMultithreaded:
      return CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    case ApartmentKind::kRuntime: {
      const RuntimeFunctions& runtime = runtime_functions();
      return runtime.initialize != nullptr ? runtime.initialize(kRoInitMultithreaded) : E_NOTIMPL;
    }
  }
  return E_INVALIDARG;
}

void leave_apartment(ApartmentKind kind) {
  if (kind == ApartmentKind::kRuntime) {
    if (runtime_functions().uninitialize != nullptr)
      runtime_functions().uninitialize();
    return;
  }
  CoUninitialize();
}

ApartmentScope::ApartmentScope(ApartmentKind kind)
    : m_kind(kind), m_entered(enter_apartment(kind)) {}

ApartmentScope::~ApartmentScope() {
  if (SUCCEEDED(m_entered))
    leave_apartment(m_kind);
}

}  // namespace tarnwick::win32
