#include "shell/modules/menu_module.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "bridge/arguments.h"
#include "bridge/channel.h"
#include "bridge/settle.h"
#include "shell/modules/menu_accelerator.h"
#include "shell/modules/menu_arguments.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using Entry = std::shared_ptr<MenuEntry>;

constexpr std::string_view kWindowNotFound = "window not found";

// The shared refusal for a command sent to the wrong kind of entry; `append` sent to a plain item
// reads "command append does not apply to a MenuItem".
std::string does_not_apply(std::string_view command, const MenuEntry& entry) {
  return "command " + std::string(command) + " does not apply to a " +
         std::string(to_string(entry.menu_kind()));
}

// True for a Submenu, the item kinds and Predefined. property() uses it for the enabled state as
// well as for the text, so a Menu refuses both.
bool has_text(const MenuEntry& entry) {
  return entry.menu_kind() != MenuKind::kMenu;
}
// A Submenu and a Predefined entry have no accelerator: build_entry() skips the option for them
// without an error, while property() refuses `set_accelerator`.
bool has_accelerator(const MenuEntry& entry) {
  const MenuKind kind = entry.menu_kind();
  return kind == MenuKind::kItem || kind == MenuKind::kCheck || kind == MenuKind::kIcon;
}

// What one command of the group does; main thread.
class MenuCommands {
 public:
  // The registry and the call are held by reference, so this object must not outlive the handle()
  // call that made it.
  MenuCommands(AppHandle app, MenuRegistry& registry, const bridge::CommandCall& call)
      : m_app(app), m_registry(registry), m_call(call) {}

  // Validates the kind, then the options, then the handler, and registers the entry last. A
  // failure on the way leaves nothing in the resource table, and the half-built entry goes away
  // with its last shared pointer. Answers the pair [rid, id], by which the page learns a generated
  // id.
  Result<Json> create() {
    auto kind_text = bridge::read_string_arg(m_call, "kind");
    if (!kind_text)
      return kind_text.take_error();
    const std::optional<MenuKind> kind = menu_kind_from_text(*kind_text);
    if (!kind)
      return fail("unknown menu kind `" + *kind_text + "`");
    auto options = bridge::read_json_arg_or_null(m_call, "options");
    if (!options)
      return options.take_error();
    // Options may be left out altogether; build_entry() then works from a null value and applies
    // its defaults. Any other non-object, such as a list, is refused here so that build_entry()
    // sees nothing but null or an object.
    if (!options->is_null() && !options->is_object()) {
      return fail(bridge::invalid_args_text("options", m_call.command,
                                            bridge::wrong_type_reason(*options, "an object")));
    }
    auto entry = build_entry(*kind, *options);
    if (!entry)
      return entry.take_error();
    auto handler = bridge::find_arg(m_call, "handler");
    if (!handler)
      return handler.take_error();
    // A null pointer means the argument is absent, and a JSON null counts the same. Both leave the
    // entry without a handler, so they must be told apart from a real value before read_channel()
    // is asked to read one.
    if (*handler != nullptr && !(*handler)->is_null()) {
      auto channel = m_app.read_channel(m_call, "handler");
      if (!channel)
        return channel.take_error();
      (*entry)->set_handler(std::move(*channel));
    }
    // Must come before the answer is built, because rid() is 0 until the entry is in the table.
    keep(*entry);
    return Json::array({(*entry)->rid(), (*entry)->id()});
  }

 private:
  // Puts the entry in the table under the calling web view's label and stores the number it got
  // back on the entry, so that later answers can name it.
  void keep(const Entry& entry) {
    entry->set_rid(m_app.resources().add(m_call.call.webview_label, entry));
  }

  // Makes an unregistered entry from the page's options. Options that belong to another kind are
  // not read: `checked` on a plain item, say, is neither applied nor reported. The first bad
  // option ends the build with its error.
  Result<Entry> build_entry(MenuKind kind, const Json& options) {
    auto id = option_string(m_call, options, "options", "id");
    if (!id)
      return id.take_error();
    // The id is fixed at construction, so it has to be read before the other options.
    // generate_menu_id() runs even when the page gave an id, since value_or() evaluates its
    // argument first; that result is then dropped.
    auto entry = std::make_shared<MenuEntry>(kind, id->value_or(generate_menu_id()));
    auto text = option_string(m_call, options, "options", "text");
    if (!text)
      return text.take_error();
    if (*text)
      entry->set_text(**text);
    auto enabled = option_bool(m_call, options, "options", "enabled");
    if (!enabled)
      return enabled.take_error();
    // A missing option means enabled; an entry starts disabled when the page says false.
    entry->set_enabled(enabled->value_or(true));
    if (has_accelerator(*entry)) {
      auto accelerator = option_string(m_call, options, "options", "accelerator");
      if (!accelerator)
        return accelerator.take_error();
      if (*accelerator) {
        // The normalised form is what gets stored, so text that cannot be normalised fails the
        // whole creation rather than leaving an entry without its shortcut.
        auto normalised = normalise_accelerator(**accelerator);
        if (!normalised)
          return normalised.take_error();
        entry->set_accelerator(std::move(*normalised));
      }
    }
    if (kind == MenuKind::kCheck) {
      auto checked = option_bool(m_call, options, "options", "checked");
      if (!checked)
        return checked.take_error();
      entry->set_checked(checked->value_or(false));
    }
    if (kind == MenuKind::kIcon) {
      // The icon option is a number that read_image() resolves to pixels here; the entry keeps the
      // image itself, not the number.
      auto icon = option_u32(m_call, options, "options", "icon");
      if (!icon)
        return icon.take_error();
      if (*icon) {
        auto image = read_image(m_app, m_call, **icon);
        if (!image)
          return image.take_error();
        entry->set_icon(std::move(*image));
      }
    }
    if (kind == MenuKind::kPredefined) {
      auto item = read_predefined(options);
      if (!item)
        return item.take_error();
      entry->set_predefined(*item);
    }
    if (entry->holds_items() && options.is_object()) {
      if (auto items = options.find("items"); items != options.end() && !items->is_null()) {
        auto read = read_items(*items, "options");
        if (!read)
          return read.take_error();
        // The entry was just made and is held nowhere else, so it cannot already sit below one of
        // its items. A Menu among the items is still refused, and that error fails the creation.
        auto inserted = entry->insert_items(0, std::move(*read));
        if (!inserted)
          return inserted.take_error();
      }
    }
    return entry;
  }

  // `item`: the name ("Copy"), or an object whose one key is the name (its value, such as the
  // About box's details, is not used here).
  Result<PredefinedItem> read_predefined(const Json& options) {
    const Json* item = nullptr;
    // With null options there is nothing to search, so `item` stays a null pointer and the call
    // ends in the missing-field error below.
    if (options.is_object()) {
      if (auto found = options.find("item"); found != options.end())
        item = &*found;
    }
    if (item == nullptr || item->is_null()) {
      return fail(bridge::invalid_args_text("options", m_call.command,
                                            "a Predefined item needs the field `item`"));
    }
    std::string name;
    if (item->is_string()) {
      name = item->get<std::string>();
    } else if (item->is_object() && item->size() == 1) {
      // For {"About": {...}} the name is "About". An object with no key or with several, or a
      // value of another type, leaves the name empty for the lookup below.
      name = item->begin().key();
    }
    if (auto known = predefined_item_from_text(name))
      return *known;
    return fail("unknown predefined menu item " + item->dump());
  }

 public:
  // Turns the page's list into entries, in list order and with repeats kept. The first pair that
  // cannot be read fails the whole list, so callers never insert part of it. `where` is the
  // argument name put into error texts: "options" from build_entry(), "items" from insert().
  Result<std::vector<Entry>> read_items(const Json& items, std::string_view where) {
    if (!items.is_array()) {
      return fail(bridge::invalid_args_text(where, m_call.command,
                                            bridge::wrong_type_reason(items, "a list of items")));
    }
    std::vector<Entry> entries;
    for (const Json& pair : items) {
      auto entry = read_menu_pair(m_app, m_call, pair, where);
      if (!entry)
        return entry.take_error();
      entries.push_back(std::move(*entry));
    }
    return entries;
  }

  // The target, which must hold items.
  Result<Entry> read_container() {
    auto menu = read_menu_target(m_app, m_call);
    if (!menu)
      return menu.take_error();
    if (!(*menu)->holds_items())
      return fail(does_not_apply(m_call.command, **menu));
    return menu;
  }

  // Serves three commands. `append` passes size_t(-1), which insert_items() clamps to the end;
  // `prepend` passes 0; `insert` passes nothing, and the page's own `position` is read instead.
  Result<Json> insert(std::optional<std::size_t> fixed_position) {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    auto items_arg = bridge::read_json_arg(m_call, "items");
    if (!items_arg)
      return items_arg.take_error();
    auto items = read_items(*items_arg, "items");
    if (!items)
      return items.take_error();
    std::size_t position = 0;
    if (fixed_position) {
      position = *fixed_position;
    } else {
      auto read = bridge::read_u32_arg(m_call, "position");
      if (!read)
        return read.take_error();
      position = *read;
    }
    // All arguments have been read by now, and insert_items() takes all the items or none. An
    // error therefore leaves the menu as it was, and the registry is told only after a real
    // change.
    auto inserted = (*menu)->insert_items(position, std::move(*items));
    if (!inserted)
      return inserted.take_error();
    m_registry.menu_changed(**menu);
    return Json(nullptr);
  }

  // Takes out the first occurrence among the direct items; one that sits deeper, inside a submenu,
  // counts as not in the menu and gives an error. An item that appears twice keeps its second
  // place.
  Result<Json> remove() {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    auto pair = bridge::read_json_arg(m_call, "item");
    if (!pair)
      return pair.take_error();
    auto item = read_menu_pair(m_app, m_call, *pair, "item");
    if (!item)
      return item.take_error();
    if (!(*menu)->remove_item(**item)) {
      return fail("item `" + (*item)->id() + "` is not in menu `" + (*menu)->id() + "`");
    }
    m_registry.menu_changed(**menu);
    return Json(nullptr);
  }

  // A position past the end answers null instead of an error and does not notify the registry,
  // since nothing changed. Otherwise the answer is the record of the entry taken out, which the
  // local shared pointer keeps alive until the record is built.
  Result<Json> remove_at() {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    auto position = bridge::read_u32_arg(m_call, "position");
    if (!position)
      return position.take_error();
    Entry removed = (*menu)->remove_item_at(*position);
    if (!removed)
      return Json(nullptr);
    m_registry.menu_changed(**menu);
    return menu_entry_record(*removed);
  }

  // Lists the direct items in menu order; the contents of a submenu need a call of their own on
  // that submenu.
  Result<Json> items() {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    Json list = Json::array();
    for (const Entry& item : (*menu)->items())
      list.push_back(menu_entry_record(*item));
    return list;
  }

  // Unlike items(), this searches the submenus too, depth first. If several entries share the id,
  // the first one met is the answer; no match answers null.
  Result<Json> get() {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    auto id = bridge::read_string_arg(m_call, "id");
    if (!id)
      return id.take_error();
    Entry found = (*menu)->find_by_id(*id);
    return found ? menu_entry_record(*found) : Json(nullptr);
  }

  // Accepts a Submenu as well as a Menu. An absent `at` is handed on as an empty optional, leaving
  // the placement to the registry.
  Result<Json> popup() {
    auto menu = read_container();
    if (!menu)
      return menu.take_error();
    auto label = window_label("window");
    if (!label)
      return label.take_error();
    auto at = bridge::read_optional_arg<PhysicalPosition>(
        m_call, "at", [](const Json& value) -> Result<PhysicalPosition> {
          // The order of these tests matters: indexing a const JSON object with a key it lacks is
          // undefined, so contains() has to pass before value["x"] is touched.
          if (!value.is_object() || !value.contains("x") || !value.contains("y") ||
              !value["x"].is_number() || !value["y"].is_number()) {
            return fail("expected a position {x, y}, found " + value.dump());
          }
          // Far-off numbers are clamped: the backend keeps the menu on screen anyway.
          const auto coordinate = [](double number) {
            constexpr double kLimit = 1 << 30;
            // Converting a double outside the int32 range is undefined, so the clamp must come
            // before the cast. With a limit of 1073741824, an x of 5000000000 becomes 1073741824,
            // and 12.7 becomes 12.
            return static_cast<std::int32_t>(std::clamp(number, -kLimit, kLimit));
          };
          return PhysicalPosition{coordinate(value["x"].get<double>()),
                                  coordinate(value["y"].get<double>())};
        });
    if (!at)
      return at.take_error();
    auto shown = m_registry.popup(*label, *menu, *at);
    if (!shown)
      return shown.take_error();
    return Json(nullptr);
  }

  // Builds a bar with a File and an Edit submenu of predefined entries. All of them are
  // registered, not just the bar, so that the page can address each by its number: 2 + 7 items, 2
  // submenus and the Menu make 12 resources. The answer names the bar alone.
  Result<Json> create_default() {
    auto submenu = [this](std::string text, std::vector<PredefinedItem> items) {
      auto menu = std::make_shared<MenuEntry>(MenuKind::kSubmenu, generate_menu_id());
      menu->set_text(std::move(text));
      std::vector<Entry> entries;
      for (PredefinedItem item : items) {
        auto entry = std::make_shared<MenuEntry>(MenuKind::kPredefined, generate_menu_id());
        // No text is set, so `text` on such an entry answers the default label.
        entry->set_predefined(item);
        keep(entry);
        entries.push_back(std::move(entry));
      }
      (void)menu->insert_items(0, std::move(entries));
      keep(menu);
      return menu;
    };
    auto menu = std::make_shared<MenuEntry>(MenuKind::kMenu, generate_menu_id());
    std::vector<Entry> top = {
        submenu("File", {PredefinedItem::kCloseWindow, PredefinedItem::kQuit}),
        submenu("Edit", {PredefinedItem::kUndo, PredefinedItem::kRedo, PredefinedItem::kSeparator,
                         PredefinedItem::kCut, PredefinedItem::kCopy, PredefinedItem::kPaste,
                         PredefinedItem::kSelectAll})};
    (void)menu->insert_items(0, std::move(top));
    keep(menu);
    return Json::array({menu->rid(), menu->id()});
  }

  // Answers the record of the menu that was replaced, or null when there was none. The bar must be
  // a Menu; a Submenu will not do.
  Result<Json> set_as_app_menu() {
    auto menu = read_bar();
    if (!menu)
      return menu.take_error();
    Entry previous = m_registry.set_app_menu(*menu);
    return previous ? menu_entry_record(*previous) : Json(nullptr);
  }

  Result<Json> set_as_window_menu() {
    auto menu = read_bar();
    if (!menu)
      return menu.take_error();
    auto label = window_label("window");
    if (!label)
      return label.take_error();
    // Two layers to unwrap: the result may be an error, and a successful one may still hold a null
    // pointer, meaning the window had no earlier menu to report.
    auto previous = m_registry.set_window_menu(*label, *menu);
    if (!previous)
      return previous.take_error();
    return *previous ? menu_entry_record(**previous) : Json(nullptr);
  }

  // Reads and answers, or changes, one property of an entry.
  Result<Json> property() {
    // The readers return from inside their branch; the setters fall through to the registry notice
    // at the end. A setter reads and checks its argument before touching the entry, so a failed
    // call changes nothing and notifies nobody.
    auto entry = read_menu_target(m_app, m_call);
    if (!entry)
      return entry.take_error();
    MenuEntry& target = **entry;
    const std::string_view command = m_call.command;
    const MenuKind kind = target.menu_kind();
    if (command == "text" || command == "set_text") {
      if (!has_text(target))
        return fail(does_not_apply(command, target));
      if (command == "text") {
        // A predefined entry without its own text answers the label for its action, for instance
        // "Select All" for kSelectAll. The stored text stays empty.
        if (kind == MenuKind::kPredefined && target.text().empty() && target.predefined()) {
          return Json(std::string(default_label(*target.predefined())));
        }
        return Json(target.text());
      }
      auto text = bridge::read_string_arg(m_call, "text");
      if (!text)
        return text.take_error();
      target.set_text(std::move(*text));
    } else if (command == "is_enabled" || command == "set_enabled") {
      if (!has_text(target))
        return fail(does_not_apply(command, target));
      if (command == "is_enabled")
        return Json(target.enabled());
      auto enabled = bridge::read_bool_arg(m_call, "enabled");
      if (!enabled)
        return enabled.take_error();
      target.set_enabled(*enabled);
    } else if (command == "set_accelerator") {
      if (!has_accelerator(target))
        return fail(does_not_apply(command, target));
      auto text = bridge::read_optional_string_arg(m_call, "accelerator");
      if (!text)
        return text.take_error();
      // Stays empty when the page passes null or nothing, which clears the accelerator the entry
      // had.
      std::optional<std::string> accelerator;
      if (*text) {
        auto normalised = normalise_accelerator(**text);
        if (!normalised)
          return normalised.take_error();
        accelerator = std::move(*normalised);
      }
      target.set_accelerator(std::move(accelerator));
    } else if (command == "is_checked" || command == "set_checked") {
      if (kind != MenuKind::kCheck)
        return fail(does_not_apply(command, target));
      if (command == "is_checked")
        return Json(target.checked());
      auto checked = bridge::read_bool_arg(m_call, "checked");
      if (!checked)
        return checked.take_error();
      target.set_checked(*checked);
    } else {  // set_icon
      // This last branch takes whatever name was not matched above. A new property command added
      // to the table needs its own branch before this one, or it would run as `set_icon`.
      if (kind != MenuKind::kIcon)
        return fail(does_not_apply(command, target));
      auto rid = bridge::read_optional_u32_arg(m_call, "icon");
      if (!rid)
        return rid.take_error();
      // As with the accelerator, no number means the icon is removed.
      std::optional<RgbaImage> icon;
      if (*rid) {
        auto image = read_image(m_app, m_call, **rid);
        if (!image)
          return image.take_error();
        icon = std::move(*image);
      }
      target.set_icon(std::move(icon));
    }
    // The target may be an item rather than a menu, so what the registry receives here is the
    // changed entry itself, not the menus that hold it.
    m_registry.menu_changed(target);
    return Json(nullptr);
  }

 private:
  // A menu for a menu bar: the argument `rid`, a Menu.
  Result<Entry> read_bar() {
    auto rid = bridge::read_u32_arg(m_call, "rid");
    if (!rid)
      return rid.take_error();
    return find_menu_entry(m_app, m_call, *rid, "Menu");
  }

  // The window named by the argument `key`; absent, null or empty: the calling window.
  Result<std::string> window_label(std::string_view key) {
    auto label = bridge::read_optional_string_arg(m_call, key);
    if (!label)
      return label.take_error();
    std::string name = label->value_or("");
    if (name.empty())
      name = m_call.call.window_label;
    // The check covers the calling window too, not just a name the page supplied, so callers get a
    // label that had a native window at this moment.
    if (m_app.native_window(name) == nullptr)
      return fail(std::string(kWindowNotFound));
    return name;
  }

  AppHandle m_app;
  MenuRegistry& m_registry;
  const bridge::CommandCall& m_call;
};

using CommandRunner = std::function<Result<Json>(MenuCommands&)>;

// Built on first use and then shared by all calls. The runners capture nothing and get their
// MenuCommands as an argument, which is why one table can serve every call. The keys are views of
// string literals, so they stay valid for the life of the process.
const std::map<std::string_view, CommandRunner, std::less<>>& command_table() {
  static const std::map<std::string_view, CommandRunner, std::less<>> kTable = {
      {"new", [](MenuCommands& c) { return c.create(); }},
      {"append", [](MenuCommands& c) { return c.insert(std::size_t(-1)); }},
      {"prepend", [](MenuCommands& c) { return c.insert(std::size_t(0)); }},
      {"insert", [](MenuCommands& c) { return c.insert(std::nullopt); }},
      {"remove", [](MenuCommands& c) { return c.remove(); }},
      {"remove_at", [](MenuCommands& c) { return c.remove_at(); }},
      {"items", [](MenuCommands& c) { return c.items(); }},
      {"get", [](MenuCommands& c) { return c.get(); }},
      {"popup", [](MenuCommands& c) { return c.popup(); }},
      {"create_default", [](MenuCommands& c) { return c.create_default(); }},
      {"set_as_app_menu", [](MenuCommands& c) { return c.set_as_app_menu(); }},
      {"set_as_window_menu", [](MenuCommands& c) { return c.set_as_window_menu(); }},
      {"text", [](MenuCommands& c) { return c.property(); }},
      {"set_text", [](MenuCommands& c) { return c.property(); }},
      {"is_enabled", [](MenuCommands& c) { return c.property(); }},
      {"set_enabled", [](MenuCommands& c) { return c.property(); }},
      {"set_accelerator", [](MenuCommands& c) { return c.property(); }},
      {"is_checked", [](MenuCommands& c) { return c.property(); }},
      {"set_checked", [](MenuCommands& c) { return c.property(); }},
      {"set_icon", [](MenuCommands& c) { return c.property(); }},
  };
  return kTable;
}

}  // namespace

Result<void> MenuModule::initialise(AppHandle app) {
  m_app = app;
  m_registry->set_app(app);
  std::weak_ptr<MenuRegistry> registry = m_registry;
  app.set_window_menu_handler([registry](std::string_view window_label, std::string_view item_id) {
    if (auto held = registry.lock())
      held->window_item_chosen(window_label, item_id);
  });
  app.set_window_created_handler([registry](std::string_view window_label) {
    if (auto held = registry.lock())
      held->window_created(window_label);
  });
  // Shown menus hold page channels, which must go while the application can still take their
  // last words.
  app.set_release_handler([registry] {
    if (auto held = registry.lock())
      held->clear();
  });
  return success();
}

// Returns false, leaving the responder untouched, when the module is not initialised or the name
// is not in the table. Once a runner is found the call counts as handled: success and failure are
// both settled here, and the return value is true even for an error.
bool MenuModule::handle(bridge::CommandCall& call) {
  if (!m_app.valid())
    return false;
  const auto& table = command_table();
  auto found = table.find(call.command);
  if (found == table.end())
    return false;
  MenuCommands commands(m_app, *m_registry, call);
  auto result = found->second(commands);
  bridge::settle(call.responder, result);
  return true;
}

}  // namespace tarnwick::shell
