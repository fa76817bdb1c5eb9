#include "base/random.h"

#include <bit>
#include <exception>
#include <mutex>
#include <random>

namespace tarnwick {
namespace {

// The default std::random_device of some standard libraries reads a CPU instruction rather than
// the operating system; ask for the OS source by name first. Libraries that do not know a name
// throw, and the next one is tried; the default comes last.
std::random_device make_os_random_source() {
  for (const char* token : {"getentropy", "/dev/urandom"}) {
    try {
      return std::random_device(token);
    } catch (const std::exception&) {
    }
  }
  return std::random_device();
}

// One shared source: std::random_device promises nothing about concurrent calls.
std::uint32_t draw() {
  static std::mutex mutex;
  static std::random_device source = make_os_random_source();
  std::lock_guard lock(mutex);
  return static_cast<std::uint32_t>(source());
}

}  // namespace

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
