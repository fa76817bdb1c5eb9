#include "shell/modules/tray_module.h"

#include <utility>

#include "bridge/arguments.h"
#include "bridge/channel.h"
#include "bridge/settle.h"
#include "shell/modules/menu_arguments.h"
#include "shell/modules/tray_resource.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

// Without a default window icon this is an empty image, not an error, so a tray can still be
// requested.
RgbaImage default_icon(const AppHandle& app) {
  const auto& icon = app.default_window_icon();
  if (!icon)
    return {};
  return *icon;
}

// The icon named by the image number `rid`, or the default icon for none.
Result<RgbaImage> icon_or_default(const AppHandle& app, const bridge::CommandCall& call,
                                  std::optional<std::uint32_t> rid) {
  // Only a missing number selects the default; a number that can't be read as an image is an error
  // and is not replaced.
  if (!rid)
    return default_icon(app);
  return read_image(app, call, *rid);
}

// A tray's menu: a `[rid, kind]` pair naming a Menu (or Submenu); null for none.
Result<std::shared_ptr<MenuEntry>> read_tray_menu(const AppHandle& app,
                                                  const bridge::CommandCall& call, const Json& pair,
                                                  std::string_view where) {
  // Null is a successful answer with a null pointer, so callers must tell "no menu" from a failed
  // read.
  if (pair.is_null())
    return std::shared_ptr<MenuEntry>();
  auto menu = read_menu_pair(app, call, pair, where);
  if (!menu)
    return menu.take_error();
  // A pair may name a single entry as well, and such an entry has no items to open.
  if (!(*menu)->holds_items()) {
    return fail("a tray menu must be a Menu, not a " +
                std::string(to_string((*menu)->menu_kind())));
  }
  return menu;
}

}  // namespace

Result<void> TrayModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

// Expired trays are dropped first, so the id of a closed tray can be used again. The result may
// belong to another web view; callers that act for a page must compare its label.
std::shared_ptr<TrayResource> TrayModule::find_tray(std::string_view id) {
  std::erase_if(m_trays, [](const auto& tray) { return tray.expired(); });
  for (const auto& weak : m_trays) {
    auto tray = weak.lock();
    if (tray && tray->id() == id)
      return tray;
  }
  return nullptr;
}

Result<Json> TrayModule::create(const bridge::CommandCall& call) {
  auto options = bridge::read_json_arg_or_null(call, "options");
  if (!options)
    return options.take_error();
  if (!options->is_null() && !options->is_object()) {
    return fail(bridge::invalid_args_text("options", call.command,
                                          bridge::wrong_type_reason(*options, "an object")));
  }
  TrayAttributes attributes;
  auto id = option_string(call, *options, "options", "id");
  if (!id)
    return id.take_error();
  attributes.id = id->value_or(generate_menu_id());
  // Pages name their trays in their own space: never as the program's own tray.
  if (m_app.is_program_tray(attributes.id))
    return fail("the tray icon id `" + attributes.id + "` is the program's own");
  if (find_tray(attributes.id))
    return fail("a tray icon with id `" + attributes.id + "` already exists");
  auto icon_rid = option_u32(call, *options, "options", "icon");
  if (!icon_rid)
    return icon_rid.take_error();
  auto icon = icon_or_default(m_app, call, *icon_rid);
  if (!icon)
    return icon.take_error();
  attributes.icon = std::move(*icon);
  for (std::string_view field : {"tooltip", "title", "tempDirPath"}) {
    auto text = option_string(call, *options, "options", field);
    if (!text)
      return text.take_error();
    if (field == "tooltip")
      attributes.tooltip = *text;
    if (field == "title")
      attributes.title = *text;
    // tempDirPath: the shell writes no icon files, so the folder is never used.
  }
  for (std::string_view field : {"iconAsTemplate", "menuOnLeftClick", "showMenuOnLeftClick"}) {
    auto flag = option_bool(call, *options, "options", field);
    if (!flag)
      return flag.take_error();
    if (field != "iconAsTemplate" && *flag)
      attributes.menu_on_left_click = **flag;
  }
  std::shared_ptr<MenuEntry> menu;
  if (options->is_object()) {
    if (auto pair = options->find("menu"); pair != options->end()) {
      auto read = read_tray_menu(m_app, call, *pair, "options");
      if (!read)
        return read.take_error();
      menu = std::move(*read);
    }
  }
  std::shared_ptr<bridge::Channel> handler;
  auto handler_arg = bridge::find_arg(call, "handler");
  if (!handler_arg)
    return handler_arg.take_error();
  if (*handler_arg != nullptr && !(*handler_arg)->is_null()) {
    auto channel = m_app.read_channel(call, "handler");
    if (!channel)
      return channel.take_error();
    handler = std::move(*channel);
  }

  auto tray = std::make_shared<TrayResource>(m_app, call.call.webview_label, m_registry,
                                             std::move(handler));
  auto shown = tray->show(std::move(attributes), std::move(menu));
  if (!shown)
    return shown.take_error();
  tray->set_rid(m_app.resources().add(call.call.webview_label, tray));
  m_trays.push_back(tray);
  m_registry->add_holder(tray);
  return Json::array({tray->rid(), tray->id()});
}

Result<Json> TrayModule::change(const bridge::CommandCall& call) {
  auto rid = bridge::read_u32_arg(call, "rid");
  if (!rid)
    return rid.take_error();
  auto found = m_app.resources().get_as<TrayResource>(call.call.webview_label, *rid);
  if (!found)
    return found.take_error();
  TrayResource& tray = **found;
  const std::string_view command = call.command;
  Result<void> done = success();
  if (command == "set_icon" || command == "set_icon_with_as_template") {
    auto icon_rid = bridge::read_optional_u32_arg(call, "icon");
    if (!icon_rid)
      return icon_rid.take_error();
    auto icon = icon_or_default(m_app, call, *icon_rid);
    if (!icon)
      return icon.take_error();
    done = tray.set_icon(std::move(*icon));
  } else if (command == "set_menu") {
    auto pair = bridge::read_json_arg_or_null(call, "menu");
    if (!pair)
      return pair.take_error();
    auto menu = read_tray_menu(m_app, call, *pair, "menu");
    if (!menu)
      return menu.take_error();
    done = tray.set_menu(std::move(*menu));
  } else if (command == "set_tooltip" || command == "set_title") {
    const std::string_view key = command == "set_tooltip" ? "tooltip" : "title";
    auto text = bridge::read_optional_string_arg(call, key);
    if (!text)
      return text.take_error();
    done = key == "tooltip" ? tray.set_tooltip(std::move(*text)) : tray.set_title(std::move(*text));
  } else if (command == "set_visible") {
    auto visible = bridge::read_bool_arg(call, "visible");
    if (!visible)
      return visible.take_error();
    done = tray.set_visible(*visible);
  } else if (command == "set_show_menu_on_left_click") {
    auto on_left = bridge::read_bool_arg(call, "onLeft");
    if (!on_left)
      return on_left.take_error();
    done = tray.set_menu_on_left_click(*on_left);
  } else if (command == "set_temp_dir_path") {
    // Accepted and ignored: the shell never writes where a page says.
    auto path = bridge::read_optional_string_arg(call, "path");
    if (!path)
      return path.take_error();
  } else {  // set_icon_as_template: a macOS notion with no effect here
    auto as_template = bridge::read_bool_arg(call, "asTemplate");
    if (!as_template)
      return as_template.take_error();
  }
  if (!done)
    return done.take_error();
  return Json(nullptr);
}

bool TrayModule::handle(bridge::CommandCall& call) {
  if (!m_app.valid())
    return false;
  const std::string_view command = call.command;
  Result<Json> result = Json(nullptr);
  if (command == "new") {
    result = create(call);
  } else if (command == "get_by_id" || command == "remove_by_id") {
    auto id = bridge::read_string_arg(call, "id");
    if (!id) {
      result = id.take_error();
    } else {
      auto tray = find_tray(*id);
      // Another web view's tray is treated as absent: get_by_id answers null and remove_by_id
      // fails as for an unknown id, so the page can't tell the two cases apart.
      const bool ours = tray && tray->webview_label() == call.call.webview_label;
      if (command == "get_by_id") {
        result = ours ? Json(tray->rid()) : Json(nullptr);
      } else if (!ours) {
        result = fail("tray icon `" + *id + "` not found");
      } else {
        // `tray` still holds a reference during the close, so the object can't be destroyed in the
        // middle of it. The reset then gives that reference up before the page is answered,
        // instead of at the end of the block.
        auto closed = m_app.resources().close(call.call.webview_label, tray->rid());
        tray.reset();
        if (!closed)
          result = closed.take_error();
      }
    }
  } else if (command == "set_icon" || command == "set_menu" || command == "set_tooltip" ||
             command == "set_title" || command == "set_visible" ||
             command == "set_show_menu_on_left_click" || command == "set_temp_dir_path" ||
             command == "set_icon_as_template" || command == "set_icon_with_as_template") {
    // change() relies on this list to admit only the commands it knows. Other names return false
    // below, with the call left unsettled.
    result = change(call);
  } else {
    return false;
  }
  bridge::settle(call.responder, result);
  return true;
}

}  // namespace tarnwick::shell
