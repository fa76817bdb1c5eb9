// Builds GTK menus from the seam's menu descriptions, for window menu bars, context menus and
// the tray. Main thread only, like every GTK object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace tarnwick::gtk {

// Where choices go: `on_choice(item, id, data)` runs when the user chooses an item (a plain or
// a check item), with the GtkMenuItem and the id of its description. It runs inside GTK's
// "activate" emission; a receiver that may rebuild or drop the menu should defer its work.
struct MenuChoice {
  void (*on_choice)(GtkWidget* item, const std::string& id, void* data) = nullptr;
  void* data = nullptr;
};

// A GDK keyval and modifier mask.
struct GtkAccelerator {
  unsigned key = 0;
  unsigned modifiers = 0;  // GdkModifierType bits
};

// Reads a shortcut in the shell's normalised form ("Ctrl+Alt+Shift+Super+Key", e.g.
// "Ctrl+Shift+Q", "Alt+F4", "Ctrl+Plus", "Ctrl+,") into what GTK binds; nullopt when GTK
// knows no such key.
std::optional<GtkAccelerator> parse_accelerator(std::string_view text);

// A new GtkMenu (one reference of the caller's, not floating) holding `items`. With an
// accelerator group, the items' accelerators are bound in it as well as shown.
GtkWidget* build_menu(const std::vector<shell::MenuItemAttributes>& items, MenuChoice choice,
                      GtkAccelGroup* accelerators = nullptr);

// A new GtkMenuBar (one reference of the caller's, not floating) holding `items`; submenus of
// the top level open as the bar's menus.
GtkWidget* build_menu_bar(const std::vector<shell::MenuItemAttributes>& items, MenuChoice choice,
                          GtkAccelGroup* accelerators = nullptr);

// Destroys a menu or menu bar of build_menu or build_menu_bar without any choice reported from
// it, and drops the caller's reference.
void release_menu(GtkWidget* menu);

// The id of the description a menu item of ours was built from, or nullptr.
const char* menu_item_id(GtkWidget* item);

}  // namespace tarnwick::gtk
