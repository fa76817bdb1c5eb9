#include "platform/gtk/gtk_lost_display.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>

#include "platform/gtk/gtk_runtime_folder.h"

namespace tarnwick::gtk {
namespace {

std::atomic<RuntimeFolder*> g_folder{nullptr};

int on_lost_display(Display*) {
  if (RuntimeFolder* folder = g_folder.load())
    folder->remove();
  // Nothing else may run: the toolkit cannot go on without its display.
  _exit(0);
}

}  // namespace

void end_cleanly_when_display_is_lost(RuntimeFolder& folder) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
    return;
  g_folder = &folder;
  XSetIOErrorHandler(&on_lost_display);
}

void forget_lost_display_folder() {
  g_folder = nullptr;
}

}  // namespace tarnwick::gtk
