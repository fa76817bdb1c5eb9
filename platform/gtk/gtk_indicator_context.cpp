#include "platform/gtk/gtk_indicator_context.h"

#include <glib-unix.h>
#include <glib.h>

#include <array>
#include <cstring>

namespace tarnwick::gtk {
namespace {

// What GIO says when the library makes its host proxy with no bus connection.
constexpr const char* kLostRaceMessage =
    "g_dbus_proxy_new: assertion 'G_IS_DBUS_CONNECTION (connection)' failed";

}  // namespace

IndicatorContext::IndicatorContext(std::function<void()> on_lost_bus_race)
    : m_on_lost_bus_race(std::move(on_lost_bus_race)), m_context(g_main_context_new()) {
  g_main_context_acquire(m_context);  // this thread runs it, from the main loop
}

IndicatorContext::~IndicatorContext() {
  for (unsigned source : m_pump_sources)
    g_source_remove(source);
  if (m_report_source != 0)
    g_source_remove(m_report_source);
  g_main_context_release(m_context);
  g_main_context_unref(m_context);
}

bool IndicatorContext::start(const std::function<void()>& make) {
  g_main_context_push_thread_default(m_context);
  make();
  g_main_context_pop_thread_default(m_context);

  // Whatever is queued on the context wakes a descriptor it polls (its own wake-up); the main
  // loop watches those and runs the context then.
  int priority = 0;
  g_main_context_prepare(m_context, &priority);
  std::array<GPollFD, 8> fds{};
  int timeout = 0;
  const int count =
      g_main_context_query(m_context, G_MAXINT, &timeout, fds.data(), static_cast<int>(fds.size()));
  g_main_context_check(m_context, G_MAXINT, fds.data(), count > 0 ? count : 0);
  if (count < 1 || count > static_cast<int>(fds.size()))
    return false;
  for (int index = 0; index < count; ++index) {
    m_pump_sources.push_back(g_unix_fd_add(
        fds[index].fd, G_IO_IN,
        [](int, GIOCondition, void* self) -> gboolean {
          static_cast<IndicatorContext*>(self)->run_queued();
          return G_SOURCE_CONTINUE;
        },
        this));
  }
  run_queued();
  return true;
}

void IndicatorContext::run_queued() {
  const unsigned handler = g_log_set_handler(
      "GLib-GIO", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
      [](const char* domain, GLogLevelFlags level, const char* message, void* self) {
        on_gio_message(domain, level, message, self);
      },
      this);
  while (g_main_context_iteration(m_context, FALSE)) {
  }
  g_log_remove_handler("GLib-GIO", handler);
}

void IndicatorContext::on_gio_message(const char* domain, unsigned level, const char* message,
                                      void* self) {
  auto* context = static_cast<IndicatorContext*>(self);
  if (message != nullptr && std::strcmp(message, kLostRaceMessage) == 0) {
    if (context->m_report_source == 0)
      context->m_report_source = g_idle_add(&IndicatorContext::on_report_loss, context);
    return;
  }
  g_log_default_handler(domain, static_cast<GLogLevelFlags>(level), message, nullptr);
}

int IndicatorContext::on_report_loss(void* self) {
  auto* context = static_cast<IndicatorContext*>(self);
  context->m_report_source = 0;
  // The receiver may destroy this object: nothing of it is touched afterwards.
  const std::function<void()> report = context->m_on_lost_bus_race;
  report();
  return G_SOURCE_REMOVE;
}

}  // namespace tarnwick::gtk
