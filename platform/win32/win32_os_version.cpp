#include "platform/win32/win32_os_version.h"

#include <windows.h>

#include "platform/win32/support/system_function.h"

namespace tarnwick::win32 {
namespace {

// RTL_OSVERSIONINFOW's layout; ntdll's function is found by name.
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

OsVersion read_os_version() {
  OsVersion version;
  auto get_version = system_function<RtlGetVersionFunction>(L"ntdll.dll", "RtlGetVersion");
  if (get_version == nullptr)
    return version;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (get_version(&info) != 0)
    return version;
  version.major = info.dwMajorVersion;
  version.minor = info.dwMinorVersion;
  version.build = info.dwBuildNumber;
  return version;
}

}  // namespace

OsVersion os_version() {
  // The language runs this initialiser once, and other threads arriving meanwhile wait for it.
  static const OsVersion version = read_os_version();
  return version;
}

}  // namespace tarnwick::win32
