// Raw bytes as they travel between the program's parts: request and response bodies, call
// bodies, channel data. A plain value.
#pragma once

#include <cstdint>
#include <vector>

namespace tarnwick {

using Bytes = std::vector<std::uint8_t>;

}  // namespace tarnwick
