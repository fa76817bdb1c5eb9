/*
 * Creates the two services in a fixed order, which is also the order they are initialised in.
 */
#include "src/services.h"

#include "services/links/link_service.h"
#include "services/notifications/notification_service.h"

namespace tarnwick::app {

std::vector<std::shared_ptr<shell::ServiceModule>> create_services() {
  return {notifications::create_notification_service(), links::create_link_service()};
}

}  // namespace tarnwick::app
