// Reads arbitrary text with the call reader and with the general JSON reader: both must agree
// on success, failure text and value (the call reader's once unpacked). Long runs of byte values
// are where the call reader takes its own path, and random input seldom holds a thousand numbers,
// so each '#' in the input stands for a run just short of that length ("7," repeated), which puts
// the short run's end, the value after it and whatever breaks the run at the place the two readers
// part.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "bridge/byte_run_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  if (size > 4096)
    return 0;
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '#') {
      for (std::size_t n = 0; n + 1 < bridge::kByteRunMinimum; ++n)
        text += "7,";
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  auto fast = bridge::parse_call_json(text);
  if (fast.ok())
    bridge::unpack_byte_runs(*fast);
  auto general = parse_json(text);
  if (fast.ok() != general.ok())
    __builtin_trap();
  if (fast.ok() ? *fast != *general : fast.error() != general.error())
    __builtin_trap();
  return 0;
}
