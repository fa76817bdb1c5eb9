// The "menu" module: the menus, submenus and items pages build, shown as window menu bars, as
// popup menus and in page tray icons. Entries are resources of the calling web view.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "shell/modules/menu_registry.h"
#include "shell/service_module.h"

namespace tarnwick::shell {

// handle(), initialise() and the registry run on the main thread.
class MenuModule : public ServiceModule {
 public:
  MenuModule() : m_registry(std::make_shared<MenuRegistry>()) {}
  std::string_view name() const override { return "menu"; }
  Result<void> initialise(AppHandle app) override;
  bool handle(bridge::CommandCall& call) override;

  // Shared with the tray module, which shows menus in page tray icons.
  const std::shared_ptr<MenuRegistry>& registry() const { return m_registry; }

 private:
  AppHandle m_app;
  std::shared_ptr<MenuRegistry> m_registry;
};

}  // namespace tarnwick::shell
