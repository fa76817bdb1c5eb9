/*
 * The baseline of the start-up benchmark: the least a WebKitGTK program does to show one page in
 * a 1440x900 window, with the same web process sandbox and a persistent data folder as the
 * program. It has no bridge, no tray and no injected scripts.
 *
 *   bare_webkit URL DATA_FOLDER [--echo]
 *
 * With --echo it is also the baseline of the call benchmark: the page's script message handler
 * "bareEcho" answers each message with the message itself, the least a program can do with a
 * script message with reply.
 *
 * Runs until the window is closed or the process is stopped. Everything runs on the main thread.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gboolean on_delete(GtkWidget* window, GdkEvent* event, gpointer data) {
  (void)window;
  (void)event;
  (void)data;
  gtk_main_quit();
  return FALSE;
}

static gboolean on_echo(WebKitUserContentManager* manager, JSCValue* value,
                        WebKitScriptMessageReply* reply, gpointer data) {
  (void)manager;
  (void)data;
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

int main(int argc, char** argv) {
  const gboolean echo = argc == 4 && g_strcmp0(argv[3], "--echo") == 0;
  if (argc != 3 && !echo) {
    g_printerr("usage: bare_webkit URL DATA_FOLDER [--echo]\n");
    return 2;
  }
  gtk_init(&argc, &argv);

  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", argv[2], NULL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_sandbox_enabled(context, TRUE);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare WebKitGTK");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), NULL);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (echo) {
    g_signal_connect(content, "script-message-with-reply-received::bareEcho", G_CALLBACK(on_echo),
                     NULL);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "bareEcho",
                                                                           NULL);
  }
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, NULL));
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);

  gtk_main();
  g_object_unref(context);
  return 0;
}
