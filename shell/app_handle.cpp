#include "shell/app_handle.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "bridge/channel.h"
#include "shell/application.h"
#include "shell/window_handle.h"

namespace tarnwick::shell {
namespace {

// The waiting side of run_on_main_thread_and_wait and the token the posted task carries: the
// token says "finished" when the task ran, or when it is destroyed unrun.
struct WaitState {
  std::mutex mutex;
  std::condition_variable finished_changed;
  bool finished = false;
  bool ran = false;

  void finish(bool task_ran) {
    std::lock_guard lock(mutex);
    if (finished)
      return;
    finished = true;
    ran = task_ran;
    finished_changed.notify_all();
  }
};

struct FinishToken {
  std::shared_ptr<WaitState> state;
  ~FinishToken() {
    if (state)
      state->finish(false);
  }
};

}  // namespace

std::optional<WindowHandle> AppHandle::get_window(std::string_view label) const {
  for (const std::string& known : m_app->window_labels()) {
    if (known == label)
      return WindowHandle(*this, known);
  }
  return std::nullopt;
}

std::vector<std::string> AppHandle::window_labels() const {
  return m_app->window_labels();
}

std::vector<std::string> AppHandle::webview_labels() const {
  return m_app->webview_labels();
}

Result<void> AppHandle::create_window(const config::WindowEntry& entry) const {
  return m_app->create_window(entry);
}

void AppHandle::create_window(const config::WindowEntry& entry,
                              WindowReadyCallback on_ready) const {
  m_app->create_window(entry, std::move(on_ready));
}

void AppHandle::when_window_ready(std::string_view label, WindowReadyCallback on_ready) const {
  m_app->when_window_ready(label, std::move(on_ready));
}

NativeWindow* AppHandle::native_window(std::string_view label) const {
  return m_app->native_window(label);
}

NativeWebView* AppHandle::native_webview(std::string_view label) const {
  return m_app->native_webview(label);
}

Result<std::string> AppHandle::create_tray(TrayOptions options) const {
  return m_app->create_tray(std::move(options));
}

Result<void> AppHandle::remove_tray(std::string_view id) const {
  return m_app->remove_tray(id);
}

NativeTray* AppHandle::native_tray(std::string_view id) const {
  return m_app->native_tray(id);
}

bool AppHandle::is_program_tray(std::string_view id) const {
  return m_app->is_program_tray(id);
}

void AppHandle::set_window_menu_handler(
    std::function<void(std::string_view window_label, std::string_view item_id)> handler) const {
  m_app->set_window_menu_handler(std::move(handler));
}

void AppHandle::set_window_created_handler(
    std::function<void(std::string_view window_label)> handler) const {
  m_app->set_window_created_handler(std::move(handler));
}

void AppHandle::set_release_handler(std::function<void()> handler) const {
  m_app->set_release_handler(std::move(handler));
}

const config::ApplicationContext& AppHandle::context() const {
  return m_app->context();
}

const std::optional<RgbaImage>& AppHandle::default_window_icon() const {
  return m_app->context().default_window_icon();
}

void AppHandle::exit(int exit_code) const {
  m_app->exit(exit_code);
}

bridge::EventService& AppHandle::events() const {
  return m_app->events();
}

WorkerPool& AppHandle::workers() const {
  return m_app->workers();
}

ResourceTable& AppHandle::resources() const {
  return m_app->resources();
}

Result<std::shared_ptr<bridge::Channel>> AppHandle::read_channel(const bridge::CommandCall& call,
                                                                 std::string_view key) const {
  return bridge::read_channel_arg(call, key, *m_app, m_app->channel_queue());
}

Notifier& AppHandle::notifier() const {
  return m_app->platform().notifier();
}

Launcher& AppHandle::launcher() const {
  return m_app->platform().launcher();
}

SystemInfo& AppHandle::system_info() const {
  return m_app->platform().system_info();
}

bool AppHandle::is_main_thread() const {
  return m_app->is_main_thread();
}

bool AppHandle::post_to_main_thread(std::function<void()> task) const {
  return m_app->post(std::move(task));
}

bool AppHandle::run_on_main_thread_and_wait(std::function<void()> task) const {
  // Waiting here would block the very loop that has to run the task, so the main thread runs it
  // directly.
  if (m_app->is_main_thread()) {
    task();
    return true;
  }
  auto state = std::make_shared<WaitState>();
  // Shared because std::function needs a copyable callable: copies of the lambda hold one token,
  // which reports only when the last copy is gone. It is moved into the lambda, since a reference
  // kept here would outlast a dropped task and the wait below would never end.
  auto token = std::make_shared<FinishToken>();
  token->state = state;
  // The posted task holds the only token: running it reports success, and destroying it
  // unrun (the loop stopped, or the application went) reports failure instead of a hang.
  m_app->post([task = std::move(task), token = std::move(token)]() mutable {
    task();
    token->state->finish(true);
  });
  std::unique_lock lock(state->mutex);
  // The predicate covers a task that finished before this wait began, as well as spurious
  // wake-ups.
  state->finished_changed.wait(lock, [&state] { return state->finished; });
  return state->ran;
}

}  // namespace tarnwick::shell
