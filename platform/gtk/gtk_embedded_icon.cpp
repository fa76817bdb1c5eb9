#include "platform/gtk/gtk_embedded_icon.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#endif

namespace tarnwick::gtk {
#ifdef GDK_WINDOWING_X11
namespace {

// Runs before GDK reads the event: a MapNotify of the plug is the embedder's doing.
GdkFilterReturn on_plug_event(GdkXEvent* native, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(native);
  if (event->type == MapNotify) {
    // The only call that reaches GDK's toplevel freeze; its replacement does another thing.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_freeze_toplevel_updates_libgtk_only(static_cast<GdkWindow*>(data));
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  return GDK_FILTER_CONTINUE;
}

// Every realized widget passes here; plugs get the filter on their own window.
gboolean on_realize(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GObject* object = G_OBJECT(g_value_get_object(&params[0]));
  if (object == nullptr || !GTK_IS_PLUG(object))
    return TRUE;
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(object));
  if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
    gdk_window_add_filter(window, &on_plug_event, window);
  }
  return TRUE;  // stays installed
}

}  // namespace
#endif

void watch_embedded_icons() {
#ifdef GDK_WINDOWING_X11
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  g_signal_add_emission_hook(g_signal_lookup("realize", GTK_TYPE_WIDGET), 0, &on_realize, nullptr,
                             nullptr);
#endif
}

}  // namespace tarnwick::gtk
