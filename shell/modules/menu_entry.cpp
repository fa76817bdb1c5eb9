#include "shell/modules/menu_entry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <unordered_set>
#include <utility>

#include "bridge/channel.h"

namespace tarnwick::shell {
namespace {

// Atomic, so entries made on different threads still get different numbers.
std::atomic<std::uint64_t> g_last_native_id{0};
std::atomic<std::uint64_t> g_last_generated_id{0};

struct KindName {
  MenuKind kind;
  std::string_view name;
};
// Read in both directions, by to_string and menu_kind_from_text, so a name here is also what a
// page must send, in this exact case.
constexpr std::array kKindNames = {
    KindName{MenuKind::kMenu, "Menu"},     KindName{MenuKind::kSubmenu, "Submenu"},
    KindName{MenuKind::kItem, "MenuItem"}, KindName{MenuKind::kCheck, "Check"},
    KindName{MenuKind::kIcon, "Icon"},     KindName{MenuKind::kPredefined, "Predefined"},
};

struct PredefinedName {
  PredefinedItem item;
  std::string_view name;
  std::string_view label;
};
constexpr std::array kPredefinedNames = {
    PredefinedName{PredefinedItem::kSeparator, "Separator", ""},
    PredefinedName{PredefinedItem::kCopy, "Copy", "Copy"},
    PredefinedName{PredefinedItem::kCut, "Cut", "Cut"},
    PredefinedName{PredefinedItem::kPaste, "Paste", "Paste"},
    PredefinedName{PredefinedItem::kSelectAll, "SelectAll", "Select All"},
    PredefinedName{PredefinedItem::kUndo, "Undo", "Undo"},
    PredefinedName{PredefinedItem::kRedo, "Redo", "Redo"},
    PredefinedName{PredefinedItem::kCloseWindow, "CloseWindow", "Close Window"},
    PredefinedName{PredefinedItem::kQuit, "Quit", "Quit"},
    PredefinedName{PredefinedItem::kAbout, "About", "About"},
    PredefinedName{PredefinedItem::kMinimize, "Minimize", "Minimize"},
    PredefinedName{PredefinedItem::kMaximize, "Maximize", "Maximize"},
    PredefinedName{PredefinedItem::kFullscreen, "Fullscreen", "Toggle Full Screen"},
};

// Visits `root` and every entry below it once each, depth first in order, until `visit` says
// stop (returns true); answers the entry it stopped at. Iterative: nesting may be deep.
template <typename Visit>
const MenuEntry* walk(const MenuEntry& root, Visit visit) {
  // An entry can be reached by more than one path, because insert_items does not refuse one that
  // another menu holds.
  std::unordered_set<const MenuEntry*> seen;
  std::vector<const MenuEntry*> pending{&root};
  while (!pending.empty()) {
    const MenuEntry* entry = pending.back();
    pending.pop_back();
    if (!seen.insert(entry).second)
      continue;
    if (visit(*entry))
      return entry;
    const auto& items = entry->items();
    // Pushed last to first so that the first child is on top: for A with child A1, then B, the
    // order is A, A1, B.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
      pending.push_back(it->get());
  }
  return nullptr;
}

// The shared pointer to `found`, an entry below `root` (root itself has none here).
std::shared_ptr<MenuEntry> shared_below(const MenuEntry& root, const MenuEntry* found) {
  if (found == nullptr)
    return nullptr;
  std::shared_ptr<MenuEntry> result;
  // Making a new shared pointer from `found` would start a second owner count, so the pointer is
  // copied from the list of an entry that holds it.
  walk(root, [&](const MenuEntry& entry) {
    for (const auto& item : entry.items()) {
      if (item.get() == found) {
        result = item;
        return true;
      }
    }
    return false;
  });
  return result;
}

struct ItemBudget {
  std::size_t left = kMaxShownMenuEntries;
};

MenuItemAttributes build_item(const MenuEntry& entry, std::size_t depth, ItemBudget& budget);

std::vector<MenuItemAttributes> build_children(const MenuEntry& menu, std::size_t depth,
                                               ItemBudget& budget) {
  std::vector<MenuItemAttributes> items;
  if (depth > kMaxMenuDepth)
    return items;
  for (const auto& item : menu.items()) {
    if (budget.left == 0)
      break;
    --budget.left;
    items.push_back(build_item(*item, depth, budget));
  }
  return items;
}

MenuItemAttributes build_item(const MenuEntry& entry, std::size_t depth, ItemBudget& budget) {
  MenuItemAttributes attributes;
  attributes.id = entry.native_id();
  attributes.label = entry.text();
  attributes.enabled = entry.enabled();
  switch (entry.menu_kind()) {
    case MenuKind::kMenu:
    case MenuKind::kSubmenu:
      attributes.kind = MenuItemAttributes::Kind::kSubmenu;
      attributes.children = build_children(entry, depth + 1, budget);
      break;
    case MenuKind::kItem:
      attributes.accelerator = entry.accelerator();
      break;
    case MenuKind::kCheck:
      attributes.kind = MenuItemAttributes::Kind::kCheck;
      attributes.checked = entry.checked();
      attributes.accelerator = entry.accelerator();
      break;
    case MenuKind::kIcon:
      attributes.accelerator = entry.accelerator();
      attributes.icon = entry.icon();
      break;
    case MenuKind::kPredefined: {
      const PredefinedItem item = entry.predefined().value_or(PredefinedItem::kSeparator);
      if (item == PredefinedItem::kSeparator) {
        attributes.kind = MenuItemAttributes::Kind::kSeparator;
        attributes.label.clear();
      } else if (attributes.label.empty()) {
        attributes.label = std::string(default_label(item));
      }
      break;
    }
  }
  return attributes;
}

}  // namespace

std::string_view to_string(MenuKind kind) {
  for (const KindName& known : kKindNames) {
    if (known.kind == kind)
      return known.name;
  }
  return "MenuItem";
}

std::optional<MenuKind> menu_kind_from_text(std::string_view text) {
  for (const KindName& known : kKindNames) {
    if (known.name == text)
      return known.kind;
  }
  return std::nullopt;
}

std::optional<PredefinedItem> predefined_item_from_text(std::string_view text) {
  for (const PredefinedName& known : kPredefinedNames) {
    if (known.name == text)
      return known.item;
  }
  return std::nullopt;
}

std::string_view default_label(PredefinedItem item) {
  for (const PredefinedName& known : kPredefinedNames) {
    if (known.item == item)
      return known.label;
  }
  return {};
}

std::string generate_menu_id() {
  return "menu-id-" + std::to_string(++g_last_generated_id);
}

MenuEntry::MenuEntry(MenuKind kind, std::string id)
    : m_kind(kind),
      m_id(std::move(id)),
      m_native_id("menu-entry-" + std::to_string(++g_last_native_id)) {}

MenuEntry::~MenuEntry() {
  // Long chains of submenus would otherwise go recursively, one stack frame a level.
  std::vector<std::shared_ptr<MenuEntry>> pending = std::move(m_items);
  while (!pending.empty()) {
    std::shared_ptr<MenuEntry> entry = std::move(pending.back());
    pending.pop_back();
    // A count of 1 means this local pointer is the last owner and the entry dies at the end of
    // this round, so its children are taken first. An entry held elsewhere keeps them.
    if (entry.use_count() == 1) {
      for (auto& item : entry->m_items)
        pending.push_back(std::move(item));
      entry->m_items.clear();
    }
  }
}

Result<void> MenuEntry::insert_items(std::size_t position,
                                     std::vector<std::shared_ptr<MenuEntry>> items) {
  if (!holds_items())
    return fail("a " + std::string(to_string(m_kind)) + " holds no items");
  // The whole list is checked before anything is inserted, so a failure leaves the menu as it was.
  for (const auto& item : items) {
    if (!item)
      return fail("a menu item is missing");
    if (item->menu_kind() == MenuKind::kMenu) {
      return fail("a Menu cannot be an item of another menu");
    }
    // contains() counts the item itself, so this also refuses to put a submenu straight into
    // itself.
    if (item->contains(*this)) {
      return fail("cannot put submenu `" + item->id() + "` inside itself");
    }
  }
  // A position past the end appends: with 3 items, 10 becomes 3.
  position = std::min(position, m_items.size());
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position),
                 std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  return success();
}

bool MenuEntry::remove_item(const MenuEntry& item) {
  auto found = std::find_if(m_items.begin(), m_items.end(),
                            [&item](const auto& held) { return held.get() == &item; });
  if (found == m_items.end())
    return false;
  // Only the first place holding the entry is removed. This may drop the last owner, so a caller
  // that needs `item` afterwards must hold a pointer of its own.
  m_items.erase(found);
  return true;
}

std::shared_ptr<MenuEntry> MenuEntry::remove_item_at(std::size_t position) {
  if (position >= m_items.size())
    return nullptr;
  // Moved out first, so the entry outlives the erase and ownership passes to the caller.
  std::shared_ptr<MenuEntry> removed = std::move(m_items[position]);
  m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(position));
  return removed;
}

bool MenuEntry::contains(const MenuEntry& other) const {
  return walk(*this, [&other](const MenuEntry& entry) { return &entry == &other; }) != nullptr;
}

std::shared_ptr<MenuEntry> MenuEntry::find_by_id(std::string_view id) const {
  // The root is left out because shared_below can answer only entries held in some list. With
  // equal ids the first in depth-first order wins.
  const MenuEntry* found = walk(
      *this, [this, id](const MenuEntry& entry) { return &entry != this && entry.id() == id; });
  return shared_below(*this, found);
}

std::shared_ptr<MenuEntry> MenuEntry::find_by_native_id(std::string_view native_id) const {
  const MenuEntry* found = walk(*this, [this, native_id](const MenuEntry& entry) {
    return &entry != this && entry.native_id() == native_id;
  });
  return shared_below(*this, found);
}

std::vector<MenuItemAttributes> build_menu_items(const MenuEntry& menu) {
  ItemBudget budget;
  return build_children(menu, 1, budget);
}

}  // namespace tarnwick::shell
