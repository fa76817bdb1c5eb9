// The gtk backend's start-up failure display: a modal message dialog, when a display can be
// opened. Main thread.
#include <gtk/gtk.h>

#include <string>

#include "shell/platform.h"

namespace tarnwick::shell {

void show_startup_failure(std::string_view text) {
  // No display (a service, a terminal without X): the text on standard error is all there is.
  if (!gtk_init_check(nullptr, nullptr)) return;
  const std::string message(text);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Error");
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace tarnwick::shell
