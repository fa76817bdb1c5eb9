#include "platform/gtk/gtk_event_loop.h"

#include <glib-unix.h>
#include <glib.h>

#include <csignal>
#include <utility>

#include "platform/gtk/gtk_main_thread.h"

namespace tarnwick::gtk {

GtkEventLoop::GtkEventLoop() : m_main_thread(std::this_thread::get_id()) {}

GtkEventLoop::~GtkEventLoop() {
  for (unsigned source : m_signal_sources)
    g_source_remove(source);
  if (m_loop != nullptr) g_main_loop_unref(m_loop);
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
  // A copy: the handler may replace itself.
  std::function<void()> handler = loop->m_stop_request_handler;
  if (handler)
    handler();
  return G_SOURCE_CONTINUE;
}

int GtkEventLoop::run(std::function<void()> on_ready) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return m_exit_code.value_or(0);
    m_main_thread = std::this_thread::get_id();
    remember_toolkit_thread();
    m_loop = g_main_loop_new(nullptr, FALSE);
    m_on_ready = std::move(on_ready);
  }
  // The ready call goes first: nothing drains the queue before it has run.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::ready_callback, this, nullptr);
  g_main_loop_run(m_loop);

  std::deque<std::function<void()>> dropped;
  int code = 0;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    code = m_exit_code.value_or(0);
    dropped.swap(m_tasks);
  }
  // Destroyed here, unrun and outside the lock, so their destructors may call post().
  dropped.clear();
  return code;
}

bool GtkEventLoop::post(std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (!m_stopped) {
      m_tasks.push_back(std::move(task));
      schedule_drain_locked();
      return true;
    }
  }
  task = nullptr;  // destroyed unrun, outside the lock
  return false;
}

bool GtkEventLoop::request_exit(int exit_code) {
  std::lock_guard lock(m_mutex);
  if (m_stopped) return false;
  if (!m_exit_code) m_exit_code = exit_code;
  // Before run() the request is kept; run() then stops right after the ready call.
  if (m_loop != nullptr && m_ready) g_main_loop_quit(m_loop);
  return true;
}

bool GtkEventLoop::is_main_thread() const {
  std::lock_guard lock(m_mutex);
  return std::this_thread::get_id() == m_main_thread;
}

void GtkEventLoop::schedule_drain_locked() {
  if (!m_ready || m_drain_pending || m_stopped) return;
  m_drain_pending = true;
  // g_idle_add is safe from any thread: it wakes the default main context.
  g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::drain_callback, this, nullptr);
}

void GtkEventLoop::drain() {
  while (true) {
    std::function<void()> task;
    {
      std::lock_guard lock(m_mutex);
      if (m_exit_code || m_tasks.empty()) {
        m_drain_pending = false;
        return;
      }
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    task();
    task = nullptr;
    // Let the toolkit breathe between long runs of tasks: drain again from a fresh idle.
    if (g_main_context_pending(nullptr)) {
      std::lock_guard lock(m_mutex);
      if (!m_tasks.empty() && !m_exit_code) {
        g_idle_add_full(G_PRIORITY_DEFAULT, &GtkEventLoop::drain_callback, this, nullptr);
        return;  // m_drain_pending stays true: the new idle owns the drain
      }
      m_drain_pending = false;
      return;
    }
  }
}

int GtkEventLoop::drain_callback(void* self) {
  static_cast<GtkEventLoop*>(self)->drain();
  return G_SOURCE_REMOVE;
}

int GtkEventLoop::ready_callback(void* self) {
  auto* loop = static_cast<GtkEventLoop*>(self);
  std::function<void()> on_ready = std::move(loop->m_on_ready);
  if (on_ready) on_ready();
  std::lock_guard lock(loop->m_mutex);
  loop->m_ready = true;
  if (loop->m_exit_code) {
    g_main_loop_quit(loop->m_loop);
  } else if (!loop->m_tasks.empty()) {
    loop->schedule_drain_locked();
  }
  return G_SOURCE_REMOVE;
}

}  // namespace tarnwick::gtk
