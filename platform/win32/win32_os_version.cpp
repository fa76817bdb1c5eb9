/*
 * Asks ntdll for the Windows version on the first call and hands out copies of that answer
 * afterwards.
 */
#include "platform/win32/win32_os_version.h"

#include <windows.h>

namespace tarnwick::win32 {
namespace {

// RTL_OSVERSIONINFOW's layout; ntdll's function is found by name.
using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);

OsVersion read_os_version() {
  // Each early return leaves the version at 0.0.0, which compares as older than a real Windows.
  OsVersion version;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return version;
  auto get_version = reinterpret_cast<RtlGetVersionFunction>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (get_version == nullptr) return version;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (get_version(&info) != 0) return version;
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
