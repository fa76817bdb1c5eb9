#include "platform/gtk/gtk_event_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <csignal>
#include <utility>

namespace tarnwick::gtk {

GtkEventLoop::GtkEventLoop() : m_runner([this] { wake(); }) {
  m_anchor->loop = this;
  m_runner.bind_main_thread();
  m_runner.set_arm_timer(
      [this](std::uint64_t id, std::chrono::milliseconds delay) { arm_timer(id, delay); });
}

GtkEventLoop::~GtkEventLoop() {
  m_anchor->loop = nullptr;  // idle sources still pending find no loop
  for (unsigned source : m_signal_sources)
    g_source_remove(source);
  if (m_loop != nullptr)
    g_main_loop_unref(m_loop);
}

void GtkEventLoop::set_stop_request_handler(std::function<void()> handler) {
  m_stop_request_handler = std::move(handler);
  if (m_stop_request_handler && m_signal_sources.empty()) {
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
      m_signal_sources.push_back(
          g_unix_signal_add(signal_number, &GtkEventLoop::stop_signal_callback, this));
    }
  }
}

int GtkEventLoop::stop_signal_callback(void* self) {
  auto* loop = static_cast<GtkEventLoop*>(self);
  // The handler runs as a task of the loop, in order with the others. A copy: the handler may
  // replace itself.
  if (std::function<void()> handler = loop->m_stop_request_handler)
    loop->m_runner.post(std::move(handler));
  return G_SOURCE_CONTINUE;
}

int GtkEventLoop::run(std::function<void()> on_ready) {
  if (m_runner.start(on_ready)) {
    m_loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(m_loop);
  }
  return m_runner.finish();
}

bool GtkEventLoop::post(std::function<void()> task) {
  return m_runner.post(std::move(task));
}

bool GtkEventLoop::post_after(std::chrono::milliseconds delay, std::function<void()> task) {
  return m_runner.post_after(delay, std::move(task));
}

void GtkEventLoop::arm_timer(std::uint64_t id, std::chrono::milliseconds delay) {
  const auto interval =
      static_cast<guint>(std::min<std::chrono::milliseconds::rep>(delay.count(), G_MAXUINT));
  g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &GtkEventLoop::timer_callback,
                     new Timer{m_anchor, id}, &GtkEventLoop::release_timer);
}

int GtkEventLoop::timer_callback(void* timer) {
  const auto* fired = static_cast<Timer*>(timer);
  // The loop is gone: its runner destroyed the task when it stopped.
  if (GtkEventLoop* self = fired->anchor->loop)
    self->m_runner.timer_fired(fired->id);
  return G_SOURCE_REMOVE;
}

void GtkEventLoop::release_timer(void* timer) {
  delete static_cast<Timer*>(timer);
}

bool GtkEventLoop::request_exit(int exit_code) {
  return m_runner.request_exit(exit_code);
}

bool GtkEventLoop::is_main_thread() const {
  return m_runner.is_main_thread();
}

void GtkEventLoop::wake() {
  // g_idle_add is safe from any thread: it wakes the default main context.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::wake_callback,
                  new std::shared_ptr<Anchor>(m_anchor), &GtkEventLoop::release_anchor);
}

int GtkEventLoop::wake_callback(void* anchor) {
  GtkEventLoop* self = (*static_cast<std::shared_ptr<Anchor>*>(anchor))->loop;
  if (self == nullptr || self->m_loop == nullptr)
    return G_SOURCE_REMOVE;
  // Let the toolkit breathe between long runs of tasks: the runner stops when GTK has events
  // waiting and a fresh wake-up (already on its way) goes on after them.
  const auto drained =
      self->m_runner.run_tasks([] { return g_main_context_pending(nullptr) != FALSE; });
  if (drained == shell::MainThreadRunner::Drained::kExiting)
    g_main_loop_quit(self->m_loop);
  return G_SOURCE_REMOVE;
}

void GtkEventLoop::release_anchor(void* anchor) {
  delete static_cast<std::shared_ptr<Anchor>*>(anchor);
}

}  // namespace tarnwick::gtk
