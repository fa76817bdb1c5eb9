#include "shell/builder.h"

#include <utility>

#include "base/random.h"

namespace tarnwick::shell {

Builder& Builder::add_service(std::shared_ptr<ServiceModule> service) {
  if (service)
    m_services.push_back(std::move(service));
  return *this;
}

Builder& Builder::set_command_handler(CommandHandler handler) {
  m_command_handler = std::move(handler);
  return *this;
}

Builder& Builder::set_setup_hook(SetupHook hook) {
  m_setup_hook = std::move(hook);
  return *this;
}

Builder& Builder::set_worker_threads(std::size_t count) {
  m_worker_threads = count;
  return *this;
}

Result<std::unique_ptr<Application>> Builder::build(config::ApplicationContext context,
                                                    Platform& platform) {
  // The invoke key is drawn while the application is made; without the OS random source there is
  // no key worth having.
  auto random_source = check_random_source();
  if (!random_source)
    return random_source.take_error();
  std::unique_ptr<Application> application(
      new Application(std::move(context), platform, m_worker_threads, std::move(m_command_handler),
                      std::move(m_setup_hook)));
  auto assembled = application->assemble(std::move(m_services));
  m_services.clear();
  if (!assembled)
    return assembled.take_error();
  return application;
}

}  // namespace tarnwick::shell
