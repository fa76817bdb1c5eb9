// A drag source for the end-to-end cases: one window titled "Tarnwick drag source" whose whole
// area can be dragged with the left button, offering the files named on the command line as a
// text/uri-list (what a file manager offers).
//
//   tarnwick_drag_source PATH...
//
// Prints "ready" once the window is on screen, and a line for each drag that ends:
// "drag-end" after every drag, "drag-failed" when nobody took the drop.
#include <gtk/gtk.h>
#include <stdio.h>

static char** uris;

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data,
                             guint info, guint time, gpointer user_data) {
  (void)widget;
  (void)context;
  (void)info;
  (void)time;
  (void)user_data;
  gtk_selection_data_set_uris(data, uris);
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* context, gpointer user_data) {
  (void)widget;
  (void)context;
  (void)user_data;
  printf("drag-end\n");
  fflush(stdout);
}

static gboolean on_drag_failed(GtkWidget* widget, GdkDragContext* context, GtkDragResult result,
                               gpointer user_data) {
  (void)widget;
  (void)context;
  (void)user_data;
  printf("drag-failed %d\n", (int)result);
  fflush(stdout);
  return TRUE;  // no animation of the icon flying back
}

static gboolean on_map(GtkWidget* widget, GdkEvent* event, gpointer user_data) {
  (void)widget;
  (void)event;
  (void)user_data;
  printf("ready\n");
  fflush(stdout);
  return FALSE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    fprintf(stderr, "usage: tarnwick_drag_source PATH...\n");
    return 2;
  }
  uris = g_new0(char*, argc);
  for (int i = 1; i < argc; ++i) {
    uris[i - 1] = g_filename_to_uri(argv[i], NULL, NULL);
    if (uris[i - 1] == NULL) {
      fprintf(stderr, "tarnwick_drag_source: not an absolute path: %s\n", argv[i]);
      return 2;
    }
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Tarnwick drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 120, 120);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_map), NULL);

  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(area), gtk_label_new("drag me"));
  gtk_container_add(GTK_CONTAINER(window), area);
  GtkTargetEntry target = {(char*)"text/uri-list", 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_drag_data_get), NULL);
  g_signal_connect(area, "drag-end", G_CALLBACK(on_drag_end), NULL);
  g_signal_connect(area, "drag-failed", G_CALLBACK(on_drag_failed), NULL);

  gtk_widget_show_all(window);
  gtk_main();
  g_strfreev(uris);
  return 0;
}
