// Feeds arbitrary values to the channel-reference reader: the input as a string value, or, when
// it parses, as a JSON value. An accepted reference must write back to the same id.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "bridge/channel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  using namespace tarnwick::bridge;
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto id = read_channel_reference(Json(text));
  if (id) {
    auto again = read_channel_reference(Json("__CHANNEL__:" + std::to_string(*id)));
    if (!again || *again != *id)
      __builtin_trap();
  } else if (id.error().find(text) == std::string::npos) {
    __builtin_trap();  // the failure names the string received
  }
  if (auto value = parse_json(text))
    (void)read_channel_reference(*value);
  return 0;
}
