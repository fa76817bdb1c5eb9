#include "src/services.h"

namespace tarnwick::app {

std::vector<std::shared_ptr<shell::ServiceModule>> create_services() {
  std::vector<std::shared_ptr<shell::ServiceModule>> services;
  return services;
}

}  // namespace tarnwick::app
