#include "platform/gtk/gtk_main_thread.h"

#include <glib.h>

#include <atomic>
#include <thread>
#include <utility>

namespace tarnwick::gtk {
namespace {

std::atomic<std::thread::id> g_toolkit_thread{std::this_thread::get_id()};

int run_task(void* data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}

void delete_task(void* data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

void remember_toolkit_thread() {
  g_toolkit_thread = std::this_thread::get_id();
}

bool on_toolkit_thread() {
  return g_toolkit_thread.load() == std::this_thread::get_id();
}

void run_on_toolkit_thread(std::function<void()> task) {
  if (on_toolkit_thread()) {
    task();
    return;
  }
  auto* heap_task = new std::function<void()>(std::move(task));
  // GLib calls delete_task when the source goes, whether or not run_task ran, so the heap copy is
  // freed exactly once.
  g_idle_add_full(G_PRIORITY_DEFAULT, &run_task, heap_task, &delete_task);
}

}  // namespace tarnwick::gtk
