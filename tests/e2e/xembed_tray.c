// An XEmbed system tray for the end-to-end cases: the kind of tray that older panels (tint2,
// stalonetray, trayer) offer, where a program's icon is a small window that the tray embeds.
// The tray icon library falls back to such a tray when no StatusNotifierItem host is there.
//
//   tarnwick_xembed_tray
//
// Owns the tray selection of the default screen, prints "ready", and prints "docked" for each
// icon window it embeds. Runs until killed.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <stdio.h>

enum { kRequestDock = 0 };

static GtkWidget* icons;
static Atom opcode_atom;

static GdkFilterReturn on_event(GdkXEvent* native, GdkEvent* event, gpointer data) {
  (void)event;
  (void)data;
  XEvent* xevent = (XEvent*)native;
  if (xevent->type != ClientMessage || xevent->xclient.message_type != opcode_atom ||
      xevent->xclient.data.l[1] != kRequestDock) {
    return GDK_FILTER_CONTINUE;
  }
  GtkWidget* socket = gtk_socket_new();
  gtk_widget_set_size_request(socket, 24, 24);
  gtk_container_add(GTK_CONTAINER(icons), socket);
  gtk_widget_show(socket);
  gtk_socket_add_id(GTK_SOCKET(socket), (Window)xevent->xclient.data.l[2]);
  printf("docked\n");
  fflush(stdout);
  return GDK_FILTER_REMOVE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) {
    fprintf(stderr, "xembed_tray: needs an X11 display\n");
    return 1;
  }
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarnwick XEmbed tray");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 40);
  icons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  gtk_container_add(GTK_CONTAINER(window), icons);
  gtk_widget_show_all(window);
  GdkWindow* owner = gtk_widget_get_window(window);
  Window owner_id = GDK_WINDOW_XID(owner);

  char selection_name[64];
  snprintf(selection_name, sizeof selection_name, "_NET_SYSTEM_TRAY_S%d", XDefaultScreen(xdisplay));
  Atom selection = XInternAtom(xdisplay, selection_name, False);
  opcode_atom = XInternAtom(xdisplay, "_NET_SYSTEM_TRAY_OPCODE", False);
  Atom orientation = XInternAtom(xdisplay, "_NET_SYSTEM_TRAY_ORIENTATION", False);
  long horizontal = 0;
  XChangeProperty(xdisplay, owner_id, orientation, XA_CARDINAL, 32, PropModeReplace,
                  (unsigned char*)&horizontal, 1);
  gdk_window_add_filter(owner, &on_event, NULL);

  XSetSelectionOwner(xdisplay, selection, owner_id, CurrentTime);
  if (XGetSelectionOwner(xdisplay, selection) != owner_id) {
    fprintf(stderr, "xembed_tray: another tray owns %s\n", selection_name);
    return 1;
  }
  // Tell waiting icons that a tray is here.
  XClientMessageEvent manager = {0};
  manager.type = ClientMessage;
  manager.window = XDefaultRootWindow(xdisplay);
  manager.message_type = XInternAtom(xdisplay, "MANAGER", False);
  manager.format = 32;
  manager.data.l[0] = CurrentTime;
  manager.data.l[1] = (long)selection;
  manager.data.l[2] = (long)owner_id;
  XSendEvent(xdisplay, manager.window, False, StructureNotifyMask, (XEvent*)&manager);
  XFlush(xdisplay);

  printf("ready\n");
  fflush(stdout);
  gtk_main();
  return 0;
}
