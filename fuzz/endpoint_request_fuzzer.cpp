// Feeds arbitrary requests to the command endpoint's request parser. A request it accepts must
// name a command that is valid UTF-8 and survives the script escaper unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <string>

#include "base/json.h"
#include "bridge/endpoint_request_parser.h"
#include "bridge/page_api.h"
#include "bridge/script_escape.h"

namespace {

using namespace tarnwick;
using namespace tarnwick::bridge;

// Random bytes would seldom spell a header name, so the input picks an index into this list and
// spends its bytes on the values.
const std::array<std::string, 7> kHeaderNames = {
    "Content-Type",
    "Origin",
    std::string(page_api::kInvokeKeyHeader),
    std::string(page_api::kCallbackIdHeader),
    std::string(page_api::kErrorIdHeader),
    std::string(page_api::kChannelDataIdHeader),
    "X-Other",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  EndpointRequest request;
  request.method = "POST";
  request.path = input.ConsumeRandomLengthString(256);
  // Names are drawn independently, so a request can carry the same header twice, or no header.
  const int header_count = input.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < header_count; ++i) {
    const auto& name =
        kHeaderNames[input.ConsumeIntegralInRange<std::size_t>(0, kHeaderNames.size() - 1)];
    request.headers.append(name, input.ConsumeRandomLengthString(128));
  }
  // Drawn last, since it takes whatever the path and headers left; it may be empty.
  const std::string body = input.ConsumeRemainingBytesAsString();
  request.body.assign(body.begin(), body.end());

  auto call = parse_endpoint_request(request);
  if (!call)
    return 0;
  // The JSON reader undoes the escapes, so an escaper that emits text outside JSON, or alters a
  // character, traps below.
  auto literal = parse_json(js_string_literal(call->command));
  if (!literal || literal->get<std::string>() != call->command)
    __builtin_trap();
  return 0;
}
