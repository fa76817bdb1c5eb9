#include "shell/modules/menu_registry.h"

#include <algorithm>
#include <utility>

#include "bridge/channel.h"

namespace tarnwick::shell {
namespace {

constexpr std::string_view kWindowNotFound = "window not found";

// The editing command a predefined entry runs in the page, or empty for other entries.
std::string_view edit_command(PredefinedItem item) {
  switch (item) {
    case PredefinedItem::kCopy:
      return "copy";
    case PredefinedItem::kCut:
      return "cut";
    case PredefinedItem::kPaste:
      return "paste";
    case PredefinedItem::kSelectAll:
      return "selectAll";
    case PredefinedItem::kUndo:
      return "undo";
    case PredefinedItem::kRedo:
      return "redo";
    default:
      return {};
  }
}

}  // namespace

// The new menu is stored before the loop, because push_window_menu() reads m_app_menu back through
// window_menu(). A null menu takes the bar away from the windows that were showing the old one.
std::shared_ptr<MenuEntry> MenuRegistry::set_app_menu(std::shared_ptr<MenuEntry> menu) {
  std::shared_ptr<MenuEntry> previous = std::exchange(m_app_menu, std::move(menu));
  for (const std::string& label : m_app.window_labels()) {
    if (!m_window_menus.contains(label))
      push_window_menu(label);
  }
  return previous;
}

Result<std::shared_ptr<MenuEntry>> MenuRegistry::set_window_menu(const std::string& window_label,
                                                                 std::shared_ptr<MenuEntry> menu) {
  if (m_app.native_window(window_label) == nullptr)
    return fail(std::string(kWindowNotFound));
  // The label is checked first because operator[] creates an entry, and an entry for an unknown
  // label would count as a window's own menu. A null `menu` is stored too: the window then shows
  // no bar and does not fall back to the application menu.
  std::shared_ptr<MenuEntry> previous = std::exchange(m_window_menus[window_label], menu);
  push_window_menu(window_label);
  return previous;
}

Result<void> MenuRegistry::popup(const std::string& window_label, std::shared_ptr<MenuEntry> menu,
                                 std::optional<PhysicalPosition> position) {
  NativeWindow* window = m_app.native_window(window_label);
  if (window == nullptr)
    return fail(std::string(kWindowNotFound));
  std::vector<MenuItemAttributes> items = build_menu_items(*menu);
  m_popups[window_label] = std::move(menu);
  return window->popup_menu(std::move(items), position);
}

void MenuRegistry::window_created(std::string_view window_label) {
  if (auto found = m_window_menus.find(window_label); found != m_window_menus.end()) {
    m_window_menus.erase(found);
  }
  if (auto found = m_popups.find(window_label); found != m_popups.end())
    m_popups.erase(found);
  if (m_app_menu)
    push_window_menu(window_label);
}

void MenuRegistry::window_item_chosen(std::string_view window_label, std::string_view native_id) {
  if (auto found = m_popups.find(window_label); found != m_popups.end()) {
    // The popup is asked first, and only if it holds the id. Returning here keeps an entry that
    // sits in both the popup and the bar from being performed twice for one choice.
    if (found->second->find_by_native_id(native_id)) {
      // This copy keeps the menu alive if acting on the choice replaces or erases the m_popups
      // entry that `found` points to.
      const std::shared_ptr<MenuEntry> popup = found->second;
      item_chosen(*popup, native_id, window_label);
      return;
    }
  }
  if (std::shared_ptr<MenuEntry> bar = window_menu(window_label)) {
    item_chosen(*bar, native_id, window_label);
  }
}

void MenuRegistry::clear() {
  m_app_menu.reset();
  m_window_menus.clear();
  m_popups.clear();
  m_holders.clear();
}

void MenuRegistry::add_holder(std::weak_ptr<MenuHolder> holder) {
  m_holders.push_back(std::move(holder));
}

void MenuRegistry::menu_changed(const MenuEntry& entry) {
  if (m_app_menu && m_app_menu->contains(entry)) {
    for (const std::string& label : m_app.window_labels()) {
      if (!m_window_menus.contains(label))
        push_window_menu(label);
    }
  }
  for (const auto& [label, menu] : m_window_menus) {
    if (menu && menu->contains(entry))
      push_window_menu(label);
  }
  std::erase_if(m_holders, [](const auto& holder) { return holder.expired(); });
  // A copy: pushing a menu may not change the list, but it costs nothing to be safe.
  const std::vector<std::weak_ptr<MenuHolder>> holders = m_holders;
  for (const auto& weak : holders) {
    std::shared_ptr<MenuHolder> holder = weak.lock();
    if (!holder)
      continue;
    std::shared_ptr<MenuEntry> shown = holder->shown_menu();
    if (shown && shown->contains(entry))
      holder->show_menu(build_menu_items(*shown));
  }
}

void MenuRegistry::item_chosen(const MenuEntry& menu, std::string_view native_id,
                               std::string_view window_label) {
  // An id the menu doesn't hold is ignored. The shared pointer held here is what keeps the entry
  // valid for the whole of perform(), which takes only a reference.
  std::shared_ptr<MenuEntry> entry = menu.find_by_native_id(native_id);
  if (entry)
    perform(*entry, window_label);
}

void MenuRegistry::push_window_menu(std::string_view window_label) {
  NativeWindow* window = m_app.native_window(window_label);
  if (window == nullptr)
    return;
  std::shared_ptr<MenuEntry> menu = window_menu(window_label);
  std::optional<std::vector<MenuItemAttributes>> items;
  if (menu)
    items = build_menu_items(*menu);
  (void)window->set_menu(std::move(items));  // a backend without menu bars keeps none
}

std::shared_ptr<MenuEntry> MenuRegistry::window_menu(std::string_view window_label) const {
  if (auto found = m_window_menus.find(window_label); found != m_window_menus.end()) {
    return found->second;
  }
  return m_app_menu;
}

// The order matters: a check entry is toggled and its menus are rebuilt before the page hears of
// the choice, so a page that then asks for the state gets the new one. An unchecked entry, for
// example, is already checked when its id is sent. The shell's own action comes last, so the page
// is told of a Quit entry before exit is called.
void MenuRegistry::perform(MenuEntry& entry, std::string_view window_label) {
  // Keep the entry alive while its handler and the shell act: either may drop the menu.
  if (entry.menu_kind() == MenuKind::kCheck) {
    entry.set_checked(!entry.checked());
    menu_changed(entry);
  }
  if (const auto& handler = entry.handler())
    (void)handler->send_json(bridge::Json(entry.id()));
  const std::optional<PredefinedItem> item = entry.predefined();
  if (entry.menu_kind() != MenuKind::kPredefined || !item)
    return;
  if (*item == PredefinedItem::kQuit) {
    m_app.exit(0);
    return;
  }
  if (std::string_view command = edit_command(*item); !command.empty()) {
    if (NativeWebView* webview = m_app.native_webview(window_label)) {
      // The command goes to the page, not the window, so it acts on the page's selection. kCopy
      // runs document.execCommand("copy"). The text comes from the fixed list in edit_command(),
      // so it needs no escaping.
      webview->evaluate_script("document.execCommand(\"" + std::string(command) + "\")");
    }
    return;
  }
  NativeWindow* window = m_app.native_window(window_label);
  if (window == nullptr)
    return;
  switch (*item) {
    case PredefinedItem::kCloseWindow:
      (void)window->close();
      break;
    case PredefinedItem::kMinimize:
      (void)window->minimize();
      break;
    case PredefinedItem::kMaximize:
      (void)(window->is_maximized() ? window->unmaximize() : window->maximize());
      break;
    default:
      break;  // Fullscreen and About: the seam has no such action; nothing happens
  }
}

}  // namespace tarnwick::shell
