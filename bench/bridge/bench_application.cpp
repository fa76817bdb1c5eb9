#include "bench/bridge/bench_application.h"

#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "bridge/page_api.h"
#include "config/access_grant.h"
#include "config/access_table.h"
#include "config/application_context.h"
#include "config/permission_catalogue.h"
#include "services/notifications/notification_service.h"
#include "shell/builder.h"
#include "shell/service_module.h"

namespace tarnwick::bench {
namespace {

// Answers its one command, "empty", with null at once.
class EmptyService : public shell::ServiceModule {
 public:
  std::string_view name() const override { return "bench"; }
  bool handle(bridge::CommandCall& call) override {
    // Returns false for every other command, leaving that call without an answer from this
    // service.
    if (call.command != "empty")
      return false;
    call.responder.resolve(nullptr);
    return true;
  }
};

// A granted command already in the table, whose entries the empty command copies.
constexpr char kGrantedModel[] = "plugin:event|emit";

// The program's context with the empty service command added to its access table.
Result<config::ApplicationContext> bench_context() {
  // Supplies the configuration, package info, icon and application command check, so that the
  // bench context differs from the program's only in what is replaced below.
  auto program = config::create_application_context();
  if (!program)
    return program.take_error();
  config::PermissionCatalogue catalogue = config::PermissionCatalogue::build();
  const config::AccessGrant grants[] = {config::application_grant()};
  auto table = config::build_access_table(catalogue, grants);
  if (!table)
    return table.take_error();
  // The new command takes the same entries as an existing one, so it passes through the access
  // check like a granted command. Failing here reports a changed grant at start-up instead of in
  // the middle of a measurement.
  auto model = table->allowed.find(kGrantedModel);
  if (model == table->allowed.end())
    return fail(std::string("the access table no longer grants ") + kGrantedModel);
  table->allowed[std::string(kEmptyServiceCommand)] = model->second;
  // Moves the catalogue and the table away, so all work on them has to come before this.
  auto authority = std::make_unique<config::AccessAuthority>(
      std::move(catalogue), std::move(table).value(), config::ScopeStore{},
      program->access_authority().check_app_commands());
  return config::ApplicationContext(program->configuration(), program->package_info(),
                                    program->default_window_icon(), std::move(authority));
}

// The command name as encodeURIComponent writes it into the endpoint path.
std::string encoded_path(std::string_view command) {
  // "plugin:event|emit" becomes "/plugin%3Aevent%7Cemit". Only ':' and '|' are encoded, so a
  // command name with other reserved characters would need more cases here.
  std::string path = "/";
  for (char c : command) {
    if (c == ':') {
      path += "%3A";
    } else if (c == '|') {
      path += "%7C";
    } else {
      path += c;
    }
  }
  return path;
}

}  // namespace

Result<std::unique_ptr<BenchApplication>> BenchApplication::create() {
  auto context = bench_context();
  if (!context)
    return context.take_error();
  std::unique_ptr<BenchApplication> bench(new BenchApplication());
  // Created before the application, which is built on a reference to it.
  bench->m_platform = std::make_unique<headless::HeadlessPlatform>();
  shell::Builder builder;
  builder.add_service(notifications::create_notification_service());
  builder.add_service(std::make_shared<EmptyService>());
  // Answers the application's own empty command, the counterpart of the one EmptyService handles,
  // so both routes can be compared.
  builder.set_command_handler([](shell::AppHandle, bridge::CommandCall& call) {
    if (call.command != kEmptyApplicationCommand)
      return false;
    call.responder.resolve(nullptr);
    return true;
  });
  auto built = builder.build(std::move(context).value(), *bench->m_platform);
  if (!built)
    return built.take_error();
  bench->m_application = std::move(built).value();
  // send() and send_without_waiting() go through a page's web view, so a window has to exist
  // before the first request.
  auto window = bench->m_application->handle().create_window(config::main_window_entry());
  if (!window)
    return window.take_error();
  // Makes this thread the loop's main thread, so replies are sent without a posted task.
  bench->m_platform->loop().run_until_idle();
  return bench;
}

BenchApplication::~BenchApplication() {
  // The application goes first because it was built on the platform, which must still exist while
  // the application shuts down.
  m_application.reset();
  m_platform.reset();
}

// Fills in the headers of a page's call. The invoke key is read from the running application, so a
// request belongs to this instance; the two callback ids are fixed, as replies reach the caller
// through a function instead.
bridge::EndpointRequest BenchApplication::page_request(std::string_view command) const {
  bridge::EndpointRequest request;
  request.method = "POST";
  request.path = encoded_path(command);
  request.headers.set("Origin", m_application->context().frontend_base_url().origin());
  request.headers.set("Content-Type", "application/json");
  request.headers.set(std::string(page_api::kCallbackIdHeader), "3735928559");
  request.headers.set(std::string(page_api::kErrorIdHeader), "195894762");
  request.headers.set(std::string(page_api::kInvokeKeyHeader), m_application->invoke_key());
  // An empty JSON object, matching the content type: the empty commands take no arguments.
  request.body = {'{', '}'};
  return request;
}

Result<bridge::EndpointResponse> BenchApplication::send(bridge::EndpointRequest request) {
  std::optional<bridge::EndpointResponse> reply;
  headless::HeadlessWebView* page = m_platform->webview("main");
  if (page == nullptr)
    return fail("the main web view is gone");
  page->send_request(std::move(request),
                     [&reply](bridge::EndpointResponse response) { reply = std::move(response); });
  // The reply may have arrived before send_request() returned. The loop runs only when it has not,
  // which keeps needless loop work out of the timing.
  if (!reply)
    m_platform->loop().run_until_idle();
  if (!reply)
    return fail("the call got no reply");
  return std::move(*reply);
}

// Returns at once, and the reply comes through `on_reply`, so whatever that captures must live
// until then. Without a page the function is not called.
void BenchApplication::send_without_waiting(
    bridge::EndpointRequest request, std::function<void(bridge::EndpointResponse)> on_reply) {
  headless::HeadlessWebView* page = m_platform->webview("main");
  if (page == nullptr)
    return;
  page->send_request(std::move(request), std::move(on_reply));
}

Result<void> BenchApplication::run_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Blocks between tasks as a real event loop does, so a reply's latency includes waking the
  // main thread, and a loaded machine is not handed this thread's time slices while it waits.
  while (!done()) {
    if (m_platform->loop().run_until_idle() > 0)
      continue;
    const auto now = std::chrono::steady_clock::now();
    if (now > deadline)
      return fail("nothing answered for five seconds");
    m_platform->loop().run_when_ready(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
  }
  return success();
}

// Needs both the HTTP status and the status header, so a reply with status 200 but another header
// value does not count as success.
bool is_ok_reply(const bridge::EndpointResponse& response) {
  return response.status == 200 && response.headers.get(page_api::kResponseStatusHeader) == "ok";
}

}  // namespace tarnwick::bench
