// A menu, or one entry of a menu, that a page made: the shared objects that menus and their
// items form. A menu holds its items in order; an item or submenu may sit in several menus (or
// twice in one), never inside itself. The shell shows a menu by building a MenuItemAttributes tree
// from it, and routes a choice back from the native id that tree gave each entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "shell/platform.h"
#include "shell/resource_table.h"

namespace tarnwick::bridge {
class Channel;
}

namespace tarnwick::shell {

// The page's names, in the `kind` text: "Menu", "Submenu", "MenuItem", "Check", "Icon",
// "Predefined".
enum class MenuKind { kMenu, kSubmenu, kItem, kCheck, kIcon, kPredefined };

std::string_view to_string(MenuKind kind);
std::optional<MenuKind> menu_kind_from_text(std::string_view text);

// The entries whose action the shell performs itself.
enum class PredefinedItem {
  kSeparator,
  kCopy,
  kCut,
  kPaste,
  kSelectAll,
  kUndo,
  kRedo,
  kCloseWindow,
  kQuit,
  kAbout,
  kMinimize,
  kMaximize,
  kFullscreen,
};

// From the page's name ("Separator", "SelectAll", ...).
std::optional<PredefinedItem> predefined_item_from_text(std::string_view text);
// The label shown when the page gives none ("Select All", "Close Window", ...).
std::string_view default_label(PredefinedItem item);

// Limits on what one shown menu may expand to (an item in several submenus counts each time it
// appears): deeper submenus and further entries are left out of the native menu.
inline constexpr std::size_t kMaxMenuDepth = 16;
inline constexpr std::size_t kMaxShownMenuEntries = 2000;

// Main thread only (the menu and tray commands and the backends' choices all run there).
class MenuEntry : public Resource {
 public:
  static constexpr std::string_view kKind = "menu";

  MenuEntry(MenuKind kind, std::string id);
  ~MenuEntry() override;
  std::string_view kind() const override { return kKind; }

  MenuKind menu_kind() const { return m_kind; }
  const std::string& id() const { return m_id; }
  // The id this entry has in native menus: unique for the process, never reused.
  const std::string& native_id() const { return m_native_id; }
  // The number the page holds it by (0 until it is in the resource table).
  ResourceId rid() const { return m_rid; }
  void set_rid(ResourceId rid) { m_rid = rid; }
  // Menu and Submenu hold items.
  bool holds_items() const { return m_kind == MenuKind::kMenu || m_kind == MenuKind::kSubmenu; }

  const std::string& text() const { return m_text; }
  void set_text(std::string text) { m_text = std::move(text); }
  bool enabled() const { return m_enabled; }
  void set_enabled(bool enabled) { m_enabled = enabled; }
  // Normalised ("Ctrl+Shift+Q").
  const std::optional<std::string>& accelerator() const { return m_accelerator; }
  void set_accelerator(std::optional<std::string> accelerator) {
    m_accelerator = std::move(accelerator);
  }
  bool checked() const { return m_checked; }
  void set_checked(bool checked) { m_checked = checked; }
  const std::optional<RgbaImage>& icon() const { return m_icon; }
  void set_icon(std::optional<RgbaImage> icon) { m_icon = std::move(icon); }
  std::optional<PredefinedItem> predefined() const { return m_predefined; }
  void set_predefined(PredefinedItem item) { m_predefined = item; }
  // The page channel told the id each time the user chooses this entry; may be null.
  const std::shared_ptr<bridge::Channel>& handler() const { return m_handler; }
  void set_handler(std::shared_ptr<bridge::Channel> handler) { m_handler = std::move(handler); }

  const std::vector<std::shared_ptr<MenuEntry>>& items() const { return m_items; }
  // Puts the items at `position` (clamped to the end), all or none. Fails when this entry
  // holds no items, when an item is a Menu ("a Menu cannot be an item of another menu") or when
  // an item is this entry or holds it ("cannot put submenu `<id>` inside itself").
  Result<void> insert_items(std::size_t position, std::vector<std::shared_ptr<MenuEntry>> items);
  // Takes out the first occurrence of `item`; false when it is not a direct item.
  bool remove_item(const MenuEntry& item);
  // Takes out the item at `position`; null past the end.
  std::shared_ptr<MenuEntry> remove_item_at(std::size_t position);

  // Whether `other` is this entry or sits anywhere below it.
  bool contains(const MenuEntry& other) const;
  // The first entry below this one (depth first, in order) whose page id is `id`.
  std::shared_ptr<MenuEntry> find_by_id(std::string_view id) const;
  // The entry below this one whose native id is `native_id`.
  std::shared_ptr<MenuEntry> find_by_native_id(std::string_view native_id) const;

 private:
  const MenuKind m_kind;
  const std::string m_id;
  const std::string m_native_id;
  ResourceId m_rid = 0;
  std::string m_text;
  bool m_enabled = true;
  std::optional<std::string> m_accelerator;
  bool m_checked = false;
  std::optional<RgbaImage> m_icon;
  std::optional<PredefinedItem> m_predefined;
  std::shared_ptr<bridge::Channel> m_handler;
  std::vector<std::shared_ptr<MenuEntry>> m_items;
};

// A fresh id for an entry or a tray icon the page gave none: unique for the process.
std::string generate_menu_id();

// The native menu for the items of `menu` (a Menu or Submenu), within the limits above.
std::vector<MenuItemAttributes> build_menu_items(const MenuEntry& menu);

}  // namespace tarnwick::shell
