// Tray icons that an XEmbed tray embeds. Where no StatusNotifierItem host runs (older panels:
// tint2, stalonetray, trayer), the tray icon library shows the icon as a GtkPlug window that the
// tray maps into itself. GDK thaws a toplevel's paint updates on every MapNotify, expecting the
// freeze it makes when it maps a window itself; a plug mapped by its embedder never had that
// freeze, and each embedding printed a Gdk-CRITICAL (gdk_window_thaw_toplevel_updates). The
// watch below gives every such map the freeze its thaw expects.
#pragma once

namespace tarnwick::gtk {

// Installs the watch once; later calls do nothing. Main thread.
void watch_embedded_icons();

}  // namespace tarnwick::gtk
