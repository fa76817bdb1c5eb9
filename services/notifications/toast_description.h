// One toast as a notify call asked for it, on its way from the call to the delivery that hands
// it to the system. A plain value.
#pragma once

#include <optional>
#include <string>

namespace tarnwick::notifications {

struct ToastDescription {
  std::optional<std::string> app_id;  // none: the toast layer's fallback id
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<std::string> sound;
};

}  // namespace tarnwick::notifications
