#include "base/random.h"

#include <bit>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <random>

namespace tarnwick {
namespace {

// The C++ library's std::random_device names its sources by token. Only tokens that read the
// operating system are accepted: Windows' rand_s (RtlGenRandom, the system's CSPRNG, reached
// through the C runtime), getentropy or /dev/urandom elsewhere. The token-less default is never
// used, since some libraries back it by a seeded Mersenne twister when they find nothing better.
#if defined(_WIN32)
constexpr const char* kOsSourceTokens[] = {"rand_s"};
#else
constexpr const char* kOsSourceTokens[] = {"getentropy", "/dev/urandom"};
#endif

// The first OS source that opens, or why none did.
struct OsSource {
  std::optional<std::random_device> device;
  std::string failure;

  OsSource() {
    for (const char* token : kOsSourceTokens) {
      try {
        device.emplace(token);
        return;
      } catch (const std::exception& error) {
        failure += std::string(failure.empty() ? "" : "; ") + token + ": " + error.what();
      }
    }
  }
};

OsSource& os_source() {
  static OsSource source;
  return source;
}

// One shared source: std::random_device promises nothing about concurrent calls.
std::uint32_t draw() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  OsSource& source = os_source();
  if (source.device) {
    try {
      return static_cast<std::uint32_t>((*source.device)());
    } catch (const std::exception&) {
    }
  }
  // Start-up checked the source; a value nobody can rely on must not leave this function.
  std::abort();
}

}  // namespace

Result<void> check_random_source() {
  OsSource& source = os_source();
  if (!source.device)
    return fail("the system's random source is not available (" + source.failure + ")");
  try {
    (void)(*source.device)();
  } catch (const std::exception& error) {
    return fail(std::string("the system's random source failed: ") + error.what());
  }
  return success();
}

std::string random_hex(std::size_t byte_count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(byte_count * 2);
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < byte_count; ++i) {
    if (i % 4 == 0)
      bits = draw();
    const unsigned byte = bits & 0xFFu;
    bits >>= 8;
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0Fu];
  }
  return hex;
}

std::uint32_t random_u32() {
  return draw();
}

std::int32_t random_i32() {
  return std::bit_cast<std::int32_t>(draw());
}

}  // namespace tarnwick
