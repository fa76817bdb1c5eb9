// The link-opening service ("shell"): links meant for a new window leave the program and open
// in the user's default handler. Its page script turns clicks on such links into `open` calls;
// its one command, `open`, tests a link against the link rule and hands it to the system (see
// open_command.h). The group's other command names (execute, kill, spawn, stdin_write) are not
// handled, so the dispatcher answers them with its not-found text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/links/link_rule.h"
#include "shell/service_module.h"

namespace tarnwick::links {

// handle(), page_script() and initialise() run on the main thread (ServiceModule's rules). The
// open command runs on the worker pool; the calls share only the link rule, which is fixed
// before the first call and read without a lock.
class LinkService : public shell::ServiceModule {
 public:
  static constexpr std::string_view kName = "shell";

  LinkService();
  ~LinkService() override;

  std::string_view name() const override { return kName; }
  bool handle(bridge::CommandCall& call) override;
  std::string page_script() const override;
  // Builds the link rule from the service's settings in the configuration; fails with the
  // rule's text ("invalid regex ...") when its pattern does not compile.
  Result<void> initialise(shell::AppHandle app) override;

 private:
  struct Ready;
  std::shared_ptr<const Ready> m_ready;  // set by initialise()
};

// The service as the application registers it.
std::shared_ptr<shell::ServiceModule> create_link_service();

}  // namespace tarnwick::links
