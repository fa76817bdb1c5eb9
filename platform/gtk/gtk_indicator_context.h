// The main context in which the tray library's indicator lives, run by the main loop.
//
// The library (ayatana-appindicator), when an indicator is made, asks GLib for the session bus
// and starts watching for the tray host, both at once. Both answers come back through GLib's
// worker-thread pool, in no fixed order: when the pool is busy (a loaded machine, the web engine
// starting), the host's answer may be handled first. The library then makes its proxy to the host
// with the bus connection it does not have yet ("g_dbus_proxy_new: assertion
// 'G_IS_DBUS_CONNECTION (connection)' failed") and never registers the icon, and nothing in the
// library makes it try again: no icon, so no menu and no way to quit.
//
// The library offers no way to hand it the connection first, so the loss is recognised where it
// happens and the indicator is made again. The indicator is made with this context as the
// thread's default, so its bus answer and its watch are delivered here and nowhere else; while
// this context runs, GIO's assertion messages pass through this class, which recognises that one
// message (and passes every other on as usual) and then reports the loss.
#pragma once

#include <functional>
#include <vector>

typedef struct _GMainContext GMainContext;

namespace tarnwick::gtk {

// Main thread only.
class IndicatorContext {
 public:
  // `on_lost_bus_race` runs on the main loop, later, when the library lost the race above.
  explicit IndicatorContext(std::function<void()> on_lost_bus_race);
  ~IndicatorContext();
  IndicatorContext(const IndicatorContext&) = delete;
  IndicatorContext& operator=(const IndicatorContext&) = delete;

  // Calls `make` with this context as the thread's default, then has the main loop run this
  // context whenever something is queued on it. Once only. False when the context cannot be
  // watched (the indicator then still works, only its race goes unnoticed).
  bool start(const std::function<void()>& make);

 private:
  void run_queued();
  static void on_gio_message(const char* domain, unsigned level, const char* message, void* self);
  static int on_report_loss(void* self);

  std::function<void()> m_on_lost_bus_race;
  GMainContext* m_context = nullptr;
  std::vector<unsigned> m_pump_sources;  // on the main loop's context
  unsigned m_report_source = 0;          // on the main loop's context
};

}  // namespace tarnwick::gtk
