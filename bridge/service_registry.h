// The services that pages can call, in registration order, found by their exact name.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "bridge/service.h"

namespace tarnwick::bridge {

// Guarded by its own mutex: any thread may add and look up. The lock is held for one lookup
// or one addition only, never while a service runs.
class ServiceRegistry {
 public:
  // Appends a service. A later service of a name already present is kept but never found.
  void add(std::shared_ptr<Service> service);
  // The first service registered under exactly this name, or null.
  std::shared_ptr<Service> find(std::string_view name) const;
  // Every service, in registration order.
  std::vector<std::shared_ptr<Service>> all() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<Service>> m_services;
};

}  // namespace tarnwick::bridge
