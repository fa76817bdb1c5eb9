/*
 * Keeps the services in a vector under a mutex and finds them by linear search, so the first of
 * two equal names wins.
 */
#include "bridge/service_registry.h"

namespace tarnwick::bridge {

void ServiceRegistry::add(std::shared_ptr<Service> service) {
  if (!service)
    return;
  std::lock_guard lock(m_mutex);
  m_services.push_back(std::move(service));
}

std::shared_ptr<Service> ServiceRegistry::find(std::string_view name) const {
  std::lock_guard lock(m_mutex);
  for (const auto& service : m_services) {
    // name() runs under the lock, so it must not call back into the registry.
    if (service->name() == name)
      return service;
  }
  return nullptr;
}

std::vector<std::shared_ptr<Service>> ServiceRegistry::all() const {
  std::lock_guard lock(m_mutex);
  // The copy lets callers iterate without the lock and keeps the services alive.
  return m_services;
}

}  // namespace tarnwick::bridge
