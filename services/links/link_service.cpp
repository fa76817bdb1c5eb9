/*
 * Carries an `open` call from the main thread to the worker pool and answers the page from there.
 * initialise() must succeed first: it stores the link rule and the application handle in one
 * shared constant Ready, and until that exists handle() rejects `open`. Each job holds its own
 * share of Ready, so it needs nothing from the service object itself.
 */
#include "services/links/link_service.h"

#include <utility>

#include "config/application_context.h"
#include "services/links/open_command.h"
#include "shell/worker_pool.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::links {
namespace {

constexpr std::string_view kOpen = "open";

}  // namespace

// What the open calls share once the service is initialised.
struct LinkService::Ready {
  shell::AppHandle app;
  LinkRule rule;
};

LinkService::LinkService() = default;

LinkService::~LinkService() = default;

std::string LinkService::page_script() const {
  return std::string(embedded::services_links_open_links_js);
}

Result<void> LinkService::initialise(shell::AppHandle app) {
  const config::Configuration& configuration = app.context().configuration();
  auto rule = LinkRule::from_settings(configuration.service_settings(kName));
  if (!rule)
    return rule.take_error();
  m_ready = std::make_shared<const Ready>(Ready{app, std::move(rule).value()});
  return success();
}

bool LinkService::handle(bridge::CommandCall& call) {
  // False leaves the call untouched for the dispatcher; true means it was taken over, even when it
  // ends in a rejection.
  if (call.command != kOpen)
    return false;
  if (!m_ready) {
    call.responder.reject("the shell service is not initialised");
    return true;
  }
  // The job can run after handle() has returned, so the call moves out of the caller's reference
  // into shared ownership. This function keeps a share too, because it needs the responder when
  // the job is not queued.
  auto owned = std::make_shared<bridge::CommandCall>(std::move(call));
  const bool queued = m_ready->app.workers().post([ready = m_ready, owned] {
    auto opened = run_open_command(*owned, ready->rule, ready->app.launcher());
    if (opened) {
      owned->responder.resolve(nullptr);
    } else {
      owned->responder.reject(opened.error());
    }
  });
  if (!queued)
    owned->responder.reject("the application is shutting down");
  return true;
}

std::shared_ptr<shell::ServiceModule> create_link_service() {
  return std::make_shared<LinkService>();
}

}  // namespace tarnwick::links
