// Helpers for the shell's tests: the program's own context, a headless platform, a module that
// records its life, and page requests as a web view would send them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bridge/endpoint.h"
#include "bridge/page_api.h"
#include "config/application_context.h"
#include "platform/headless/headless_platform.h"
#include "shell/application.h"
#include "shell/builder.h"
#include "shell/service_module.h"

namespace tarnwick::shell::testing {

// A service that writes "init <name>" and "exit <name>" into a shared log, answers its one
// command "ping" with "pong from <name>", and may carry a page script.
class RecordingModule : public ServiceModule {
 public:
  RecordingModule(std::string name, std::shared_ptr<std::vector<std::string>> log,
                  std::string script = {}, std::string init_error = {})
      : m_name(std::move(name)),
        m_log(std::move(log)),
        m_script(std::move(script)),
        m_init_error(std::move(init_error)) {}

  std::string_view name() const override { return m_name; }
  bool handle(bridge::CommandCall& call) override {
    if (call.command != "ping")
      return false;
    call.responder.resolve("pong from " + m_name);
    return true;
  }
  std::string page_script() const override { return m_script; }
  Result<void> initialise(AppHandle app) override {
    m_log->push_back("init " + m_name);
    m_registered_at_init.clear();
    for (const auto& service : app.application().services().all()) {
      m_registered_at_init.emplace_back(service->name());
    }
    if (!m_init_error.empty())
      return fail(m_init_error);
    return success();
  }
  void on_exit() override { m_log->push_back("exit " + m_name); }

  // The names in the service registry when initialise() ran.
  const std::vector<std::string>& registered_at_init() const { return m_registered_at_init; }

 private:
  std::string m_name;
  std::shared_ptr<std::vector<std::string>> m_log;
  std::string m_script;
  std::string m_init_error;
  std::vector<std::string> m_registered_at_init;
};

inline config::ApplicationContext program_context() {
  auto context = config::create_application_context();
  if (!context)
    std::abort();
  return std::move(context).value();
}

// Builds an application from the builder with the program's context, or aborts the test.
inline std::unique_ptr<Application> build_or_die(Builder& builder,
                                                 headless::HeadlessPlatform& platform) {
  auto built = builder.build(program_context(), platform);
  if (!built) {
    ADD_FAILURE() << "build failed: " << built.error();
    std::abort();
  }
  return std::move(built).value();
}

// A POST of `command` with a JSON payload from a page of the frontend's origin, carrying the
// application's invoke key, as the transport script sends it.
inline bridge::EndpointRequest page_call(const Application& app, std::string_view command,
                                         const bridge::Json& payload = bridge::Json::object()) {
  bridge::EndpointRequest request;
  request.method = "POST";
  request.path = "/";
  for (char c : command) {
    if (c == ':') {
      request.path += "%3A";
    } else if (c == '|') {
      request.path += "%7C";
    } else {
      request.path += c;
    }
  }
  std::string origin = app.context().frontend_base_url().origin();
  request.headers.set("Origin", origin);
  request.headers.set("Content-Type", "application/json");
  request.headers.set(std::string(page_api::kCallbackIdHeader), "11");
  request.headers.set(std::string(page_api::kErrorIdHeader), "12");
  request.headers.set(std::string(page_api::kInvokeKeyHeader), app.invoke_key());
  const std::string body = payload.dump();
  request.body.assign(body.begin(), body.end());
  return request;
}

inline std::string body_text(const bridge::EndpointResponse& response) {
  return std::string(response.body.begin(), response.body.end());
}

}  // namespace tarnwick::shell::testing
