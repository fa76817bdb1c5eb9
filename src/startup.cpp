#include "src/startup.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "config/application_context.h"
#include "shell/stack_thread.h"
#include "src/one_copy.h"

namespace tarnwick::app {
namespace {

constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

// Runs context creation on a thread with an 8 MiB stack and takes the context back.
config::ApplicationContext create_context_on_its_own_thread() {
  std::optional<Result<config::ApplicationContext>> created;
  auto spawned = shell::run_on_thread_with_stack(
      kContextThreadStackBytes, "tarnwick-generated-context",
      [&created] { created.emplace(config::create_application_context()); });
  if (!spawned)
    stop_startup("unable to create thread with 8MiB stack: " + spawned.error());
  if (!created || !*created) {
    stop_startup("the generated context failed during creation: " +
                 (created ? created->error() : std::string("no context was handed back")));
  }
  return std::move(*created).value();
}

}  // namespace

void stop_startup(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  // A GUI program has no console on Windows: without this nobody would see why it ended.
  shell::show_startup_failure(message);
  std::_Exit(kStartupFailureStatus);
}

int run_application(shell::Builder builder, const PlatformFactory& make_platform) {
  // First, before anything is shown: a copy that already runs takes over this start.
  auto claim = shell::claim_instance();
  if (claim && *claim == nullptr)
    return 0;
  if (!claim) {
    std::fprintf(stderr, "tarnwick: cannot tell whether the program already runs: %s\n",
                 claim.error().c_str());
  }

  config::ApplicationContext context = create_context_on_its_own_thread();

  auto platform = make_platform();
  if (!platform)
    stop_startup("error while running Tarnwick desktop: " + platform.error());
  auto application = builder.build(std::move(context), **platform);
  if (!application)
    stop_startup("error while running Tarnwick desktop: " + application.error());
  if (claim) {
    auto answering = answer_later_starts(**claim, (*application)->handle());
    if (!answering)
      std::fprintf(stderr, "tarnwick: later starts go unanswered: %s\n", answering.error().c_str());
  }

  auto exit_status = (*application)->run();
  // The claim's requests reach the application: it goes first.
  if (claim)
    claim->reset();
  if (!exit_status)
    stop_startup(exit_status.error());
  return *exit_status;
}

}  // namespace tarnwick::app
