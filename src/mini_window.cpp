#include "src/mini_window.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/url.h"
#include "src/window_forward.h"
#include "tarnwick/build_settings.h"

namespace tarnwick::app {
namespace {

constexpr std::string_view kMiniWindowTitle = "鷺影 迷你看盤";
constexpr double kMiniWindowWidth = 320;
constexpr double kMiniWindowHeight = 600;

// The mini page: the service origin followed by "/mini", parsed each time a window is built.
std::string mini_page_url() {
  const std::string text = std::string(build::kServiceOrigin) + "/mini";
  auto url = parse_url(text);
  if (!url) {
    std::fprintf(stderr, "static mini window URL: %s\n", url.error().c_str());
    std::abort();
  }
  return url->href();
}

}  // namespace

config::WindowEntry mini_window_entry() {
  config::WindowEntry entry;
  entry.label = std::string(kMiniWindowLabel);
  entry.create = false;
  entry.url = mini_page_url();
  entry.title = std::string(kMiniWindowTitle);
  entry.width = kMiniWindowWidth;
  entry.height = kMiniWindowHeight;
  entry.always_on_top = true;
  entry.always_on_bottom = false;
  entry.resizable = false;
  entry.decorations = true;
  return entry;
}

void open_mini_window(shell::AppHandle app, shell::WindowReadyCallback done) {
  bring_forward(app, mini_window_entry(), std::move(done));
}

bool handle_application_command(shell::AppHandle app, bridge::CommandCall& call) {
  if (call.command != kOpenMiniWindowCommand)
    return false;
  auto responder = std::make_shared<bridge::Responder>(std::move(call.responder));
  open_mini_window(app, [responder](Result<void> opened) {
    if (opened) {
      responder->resolve(nullptr);
    } else {
      responder->reject(opened.error());
    }
  });
  return true;
}

}  // namespace tarnwick::app
