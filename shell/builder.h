// Collects what the application is made of (services, the command handler, the setup hook)
// and builds the application from it, the application context and a platform.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/result.h"
#include "config/application_context.h"
#include "shell/application.h"
#include "shell/platform.h"
#include "shell/service_module.h"
#include "shell/worker_pool.h"

namespace tarnwick::shell {

// Main thread. A default-constructed builder holds the shell's defaults: no services, no
// command handler (every bare command name is then not found), no setup hook, and
// WorkerPool::kDefaultThreads worker threads.
class Builder {
 public:
  // Registers a service; services are registered, initialised and scripted in this order.
  Builder& add_service(std::shared_ptr<ServiceModule> service);
  // The one handler of command names without the "plugin:" prefix; a later call replaces it.
  Builder& set_command_handler(CommandHandler handler);
  // The one setup hook; a later call replaces it.
  Builder& set_setup_hook(SetupHook hook);
  Builder& set_worker_threads(std::size_t count);

  // Builds the application, in this order: the bridge's shared state; the shell's modules
  // path, event, window, webview, app, resources, image, menu, tray; the channel module; the
  // registered services; then every module's initialise() in that order. Fails with the first
  // module's error. The platform must outlive the application. Consumes the builder's content.
  Result<std::unique_ptr<Application>> build(config::ApplicationContext context,
                                             Platform& platform);

 private:
  std::vector<std::shared_ptr<ServiceModule>> m_services;
  CommandHandler m_command_handler;
  SetupHook m_setup_hook;
  std::size_t m_worker_threads = WorkerPool::kDefaultThreads;
};

}  // namespace tarnwick::shell
