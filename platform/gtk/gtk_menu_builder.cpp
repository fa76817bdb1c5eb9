#include "platform/gtk/gtk_menu_builder.h"

#include <gtk/gtk.h>

#include <array>

#include "platform/gtk/gtk_image.h"

namespace tarnwick::gtk {
namespace {

constexpr char kItemIdKey[] = "tarnwick-menu-item-id";

// GTK's key name for one of the shell's key names, or empty when they are the same.
std::string_view gtk_key_name(std::string_view key) {
  struct Named {
    std::string_view shell;
    std::string_view gtk;
  };
  // Names missing here go to GTK as they are, except single capitals, which parse_accelerator
  // lowers. The plus key is spelled "Plus" because '+' separates the parts of an accelerator.
  static constexpr std::array kNames = {
      Named{"Space", "space"},
      Named{"Enter", "Return"},
      Named{"Backspace", "BackSpace"},
      Named{"PageUp", "Page_Up"},
      Named{"PageDown", "Page_Down"},
      Named{"Plus", "plus"},
      Named{",", "comma"},
      Named{".", "period"},
      Named{"-", "minus"},
      Named{"=", "equal"},
      Named{"/", "slash"},
      Named{";", "semicolon"},
      Named{"'", "apostrophe"},
      Named{"[", "bracketleft"},
      Named{"]", "bracketright"},
      Named{"\\", "backslash"},
      Named{"`", "grave"},
  };
  for (const Named& named : kNames) {
    if (named.shell == key)
      return named.gtk;
  }
  return {};
}

void on_item_activate(GtkWidget* item, void* data) {
  const auto* choice = static_cast<const MenuChoice*>(data);
  const char* id = menu_item_id(item);
  if (id == nullptr || choice->on_choice == nullptr)
    return;
  const std::string copy = id;  // the item may go while the receiver runs
  choice->on_choice(item, copy, choice->data);
}

// Runs when the handler's closure is dropped, by a disconnect or with the item, so the copy made
// in build_item lives as long as its handler.
void delete_choice(void* data, GClosure*) {
  delete static_cast<MenuChoice*>(data);
}

GtkWidget* build_item(const shell::MenuItemAttributes& attributes, MenuChoice choice,
                      GtkAccelGroup* accelerators);

void fill(GtkWidget* shell, const std::vector<shell::MenuItemAttributes>& items, MenuChoice choice,
          GtkAccelGroup* accelerators) {
  if (accelerators != nullptr && GTK_IS_MENU(shell)) {
    gtk_menu_set_accel_group(GTK_MENU(shell), accelerators);
  }
  for (const shell::MenuItemAttributes& attributes : items) {
    gtk_menu_shell_append(GTK_MENU_SHELL(shell), build_item(attributes, choice, accelerators));
  }
}

// A new item with a plain label (no mnemonics, so the text shows exactly as given) and, for an
// icon, the picture beside it.
GtkWidget* new_labelled_item(const shell::MenuItemAttributes& attributes) {
  if (attributes.kind == shell::MenuItemAttributes::Kind::kCheck) {
    return gtk_check_menu_item_new_with_label(attributes.label.c_str());
  }
  if (attributes.icon && attributes.kind == shell::MenuItemAttributes::Kind::kItem) {
    if (auto pixbuf = pixbuf_from_rgba(*attributes.icon)) {
      // The tray exports its menu through a library that shows icons of image menu items only,
      // so this deprecated kind is the one that works in both places.
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      GtkWidget* item = gtk_image_menu_item_new_with_label(attributes.label.c_str());
      GdkPixbuf* scaled = *pixbuf;
      const int width = gdk_pixbuf_get_width(*pixbuf);
      const int height = gdk_pixbuf_get_height(*pixbuf);
      constexpr int kIconSize = 16;
      if (width > kIconSize || height > kIconSize) {
        scaled = gdk_pixbuf_scale_simple(*pixbuf, kIconSize, kIconSize, GDK_INTERP_BILINEAR);
        g_object_unref(*pixbuf);
      }
      gtk_image_menu_item_set_image(GTK_IMAGE_MENU_ITEM(item), gtk_image_new_from_pixbuf(scaled));
      gtk_image_menu_item_set_always_show_image(GTK_IMAGE_MENU_ITEM(item), TRUE);
      G_GNUC_END_IGNORE_DEPRECATIONS
      g_object_unref(scaled);
      return item;
    }
  }
  return gtk_menu_item_new_with_label(attributes.label.c_str());
}

void add_accelerator(GtkWidget* item, const std::string& text, GtkAccelGroup* accelerators) {
  // A text that does not parse costs the item only its shortcut; the item itself is still built.
  const auto accelerator = parse_accelerator(text);
  if (!accelerator)
    return;
  const auto modifiers = static_cast<GdkModifierType>(accelerator->modifiers);
  if (accelerators != nullptr && gtk_accelerator_valid(accelerator->key, modifiers)) {
    gtk_widget_add_accelerator(item, "activate", accelerators, accelerator->key, modifiers,
                               GTK_ACCEL_VISIBLE);
    return;
  }
  // Shown only.
  if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
      label != nullptr && GTK_IS_ACCEL_LABEL(label)) {
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(label), accelerator->key, modifiers);
  }
}

GtkWidget* build_item(const shell::MenuItemAttributes& attributes, MenuChoice choice,
                      GtkAccelGroup* accelerators) {
  if (attributes.kind == shell::MenuItemAttributes::Kind::kSeparator) {
    GtkWidget* separator = gtk_separator_menu_item_new();
    gtk_widget_show(separator);
    return separator;
  }
  GtkWidget* item = new_labelled_item(attributes);
  g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(attributes.id.c_str()), g_free);
  gtk_widget_set_sensitive(item, attributes.enabled);
  if (attributes.kind == shell::MenuItemAttributes::Kind::kSubmenu) {
    GtkWidget* submenu = gtk_menu_new();
    fill(submenu, attributes.children, choice, accelerators);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
  } else {
    if (attributes.kind == shell::MenuItemAttributes::Kind::kCheck) {
      // Set before the handler is connected, so that it reports nothing.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), attributes.checked);
    }
    if (attributes.accelerator)
      add_accelerator(item, *attributes.accelerator, accelerators);
    g_signal_connect_data(item, "activate", G_CALLBACK(&on_item_activate), new MenuChoice(choice),
                          &delete_choice, static_cast<GConnectFlags>(0));
  }
  gtk_widget_show_all(item);
  return item;
}

// Submenus are followed explicitly because a menu item does not list its submenu among its
// container children. Disconnecting also frees each item's MenuChoice through delete_choice.
void disconnect_choices(GtkWidget* widget, void*) {
  g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<void*>(&on_item_activate), nullptr);
  if (GTK_IS_MENU_ITEM(widget)) {
    if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget))) {
      disconnect_choices(submenu, nullptr);
    }
  }
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_foreach(GTK_CONTAINER(widget), &disconnect_choices, nullptr);
  }
}

}  // namespace

// Takes modifiers off the front up to the last separator and treats the rest as the key:
// "Ctrl+Shift+A" becomes "<Control><Shift>a", and "Ctrl+PageUp" becomes "<Control>Page_Up".
std::optional<GtkAccelerator> parse_accelerator(std::string_view text) {
  std::string gtk_form;
  std::string_view rest = text;
  while (true) {
    const std::size_t plus = rest.find('+');
    // A '+' at the very end is not a separator, so it stays in the key part.
    if (plus == std::string_view::npos || plus + 1 == rest.size())
      break;
    const std::string_view modifier = rest.substr(0, plus);
    if (modifier == "Ctrl") {
      gtk_form += "<Control>";
    } else if (modifier == "Alt") {
      gtk_form += "<Alt>";
    } else if (modifier == "Shift") {
      gtk_form += "<Shift>";
    } else if (modifier == "Super") {
      gtk_form += "<Super>";
    } else {
      // Modifier names match exactly, case included, so "ctrl+A" is rejected as a whole.
      return std::nullopt;
    }
    rest.remove_prefix(plus + 1);
  }
  if (rest.empty())
    return std::nullopt;
  if (const std::string_view name = gtk_key_name(rest); !name.empty()) {
    gtk_form += name;
  } else if (rest.size() == 1 && g_ascii_isupper(rest[0])) {
    gtk_form += static_cast<char>(g_ascii_tolower(rest[0]));
  } else {
    gtk_form += rest;
  }
  unsigned key = 0;
  GdkModifierType modifiers{};
  gtk_accelerator_parse(gtk_form.c_str(), &key, &modifiers);
  // GTK leaves the key at 0 when it cannot parse the text, which is how unknown key names are
  // caught.
  if (key == 0)
    return std::nullopt;
  return GtkAccelerator{key, static_cast<unsigned>(modifiers)};
}

GtkWidget* build_menu(const std::vector<shell::MenuItemAttributes>& items, MenuChoice choice,
                      GtkAccelGroup* accelerators) {
  GtkWidget* menu = gtk_menu_new();
  g_object_ref_sink(menu);
  fill(menu, items, choice, accelerators);
  return menu;
}

GtkWidget* build_menu_bar(const std::vector<shell::MenuItemAttributes>& items, MenuChoice choice,
                          GtkAccelGroup* accelerators) {
  GtkWidget* bar = gtk_menu_bar_new();
  g_object_ref_sink(bar);
  fill(bar, items, choice, accelerators);
  return bar;
}

void release_menu(GtkWidget* menu) {
  if (menu == nullptr)
    return;
  // Handlers go first, so an item that outlives the menu through another reference can no longer
  // report a choice. Destroying then takes the widgets apart, and the unref drops the reference
  // taken when the menu was built.
  disconnect_choices(menu, nullptr);
  gtk_widget_destroy(menu);
  g_object_unref(menu);
}

const char* menu_item_id(GtkWidget* item) {
  return static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
}

}  // namespace tarnwick::gtk
