// The desktop services the application registers, in registration order: notifications, then
// link opening.
#pragma once

#include <memory>
#include <vector>

#include "shell/service_module.h"

namespace tarnwick::app {

// The services with their default options, in the order they are registered.
std::vector<std::shared_ptr<shell::ServiceModule>> create_services();

}  // namespace tarnwick::app
