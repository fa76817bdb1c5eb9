// The program's application on the headless backend, assembled for measuring the bridge: the
// real context, modules, dispatcher and transport, the notification service, with one main
// window, plus an empty service
// command ("plugin:bench|empty", granted like every command the program's pages may call) and
// an empty application command ("bench_empty").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/endpoint.h"
#include "platform/headless/headless_platform.h"
#include "shell/application.h"

namespace tarnwick::bench {

inline constexpr std::string_view kEmptyServiceCommand = "plugin:bench|empty";
inline constexpr std::string_view kEmptyApplicationCommand = "bench_empty";

// Main thread only: the thread that called create() is the application's main thread, and
// send() must be called on it. Holds the platform, which must outlive the application.
class BenchApplication {
 public:
  static Result<std::unique_ptr<BenchApplication>> create();
  ~BenchApplication();

  // A POST of `command` with an empty JSON object, from a page of the service origin, carrying
  // the invoke key: the request the transport script sends for invoke(command).
  bridge::EndpointRequest page_request(std::string_view command) const;

  // Hands the request to the main web view's command endpoint as the web view component does,
  // and returns the reply; fails when no reply came.
  Result<bridge::EndpointResponse> send(bridge::EndpointRequest request);
  // Hands the request over as send() does, without waiting: `on_reply` runs when the reply
  // comes, on this thread, from send() or from run_until().
  void send_without_waiting(bridge::EndpointRequest request,
                            std::function<void(bridge::EndpointResponse)> on_reply);
  // Runs the main thread's tasks until `done` holds, waiting for the workers when there are
  // none; fails when nothing happened for five seconds.
  Result<void> run_until(const std::function<bool()>& done);

 private:
  BenchApplication() = default;

  std::unique_ptr<headless::HeadlessPlatform> m_platform;
  std::unique_ptr<shell::Application> m_application;
};

// Whether a reply is the success reply of an endpoint call.
bool is_ok_reply(const bridge::EndpointResponse& response);

}  // namespace tarnwick::bench
