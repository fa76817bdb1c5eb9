// The "tray" module: tray icons pages make, each a resource of the calling web view. The
// application's own tray icon is kept by the application and never reachable from here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/modules/menu_registry.h"
#include "shell/service_module.h"

namespace tarnwick::shell {

class TrayResource;

// handle() and initialise() run on the main thread.
class TrayModule : public ServiceModule {
 public:
  explicit TrayModule(std::shared_ptr<MenuRegistry> registry) : m_registry(std::move(registry)) {}
  std::string_view name() const override { return "tray"; }
  Result<void> initialise(AppHandle app) override;
  bool handle(bridge::CommandCall& call) override;

 private:
  Result<bridge::Json> create(const bridge::CommandCall& call);
  // The live page tray icon with this id, of any web view; null for none.
  std::shared_ptr<TrayResource> find_tray(std::string_view id);
  Result<bridge::Json> change(const bridge::CommandCall& call);

  AppHandle m_app;
  std::shared_ptr<MenuRegistry> m_registry;
  std::vector<std::weak_ptr<TrayResource>> m_trays;
};

}  // namespace tarnwick::shell
