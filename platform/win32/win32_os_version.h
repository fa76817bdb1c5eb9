// The running Windows version, as RtlGetVersion reports it (GetVersionEx answers what the
// manifest declares, not the truth).
#pragma once

#include <cstdint>

namespace tarnwick::win32 {

struct OsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
};

// Read once and kept. Any thread.
OsVersion os_version();

}  // namespace tarnwick::win32
