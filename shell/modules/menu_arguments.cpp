/*
 * Turns the JSON that menu and tray commands receive into menu entries, images and optional
 * settings, with failures worded for the page. Both ways of naming an entry, separate arguments or
 * a pair, end in find_menu_entry, which looks under the calling web view's label and then compares
 * the kind. The option readers share one template that treats an absent field and null alike.
 */
#include "shell/modules/menu_arguments.h"

#include "bridge/arguments.h"
#include "shell/modules/image_resource.h"
#include "shell/resource_table.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

template <typename T>
Result<std::optional<T>> option_field(const bridge::CommandCall& call, const Json& options,
                                      std::string_view key, std::string_view field,
                                      const bridge::ArgumentReader<T>& reader) {
  // No object means no fields, so null options give nullopt and not a failure.
  if (!options.is_object())
    return std::optional<T>();
  auto found = options.find(field);
  if (found == options.end() || found->is_null())
    return std::optional<T>();
  auto value = reader(*found);
  if (!value) {
    // The argument's key, the command and the field are added to the reader's reason, so the page
    // can tell which value was wrong.
    return fail(bridge::invalid_args_text(key, call.command,
                                          "field `" + std::string(field) + "`: " + value.error()));
  }
  return std::optional<T>(std::move(value).value());
}

}  // namespace

Result<std::shared_ptr<MenuEntry>> find_menu_entry(const AppHandle& app,
                                                   const bridge::CommandCall& call, ResourceId rid,
                                                   std::string_view kind) {
  // The kind text is checked before the table is asked, so an unknown kind fails the same way
  // whether or not the number exists.
  const std::optional<MenuKind> wanted = menu_kind_from_text(kind);
  if (!wanted)
    return fail("unknown menu kind `" + std::string(kind) + "`");
  auto entry = app.resources().get_as<MenuEntry>(call.call.webview_label, rid);
  if (!entry)
    return entry.take_error();
  // The lookup by type shows only that the resource is a menu entry. Menus, submenus and items
  // share that class, so a Submenu's number sent as MenuItem has to be caught here.
  if ((*entry)->menu_kind() != *wanted) {
    return fail("resource id " + std::to_string(rid) + " is a " +
                std::string(to_string((*entry)->menu_kind())) + ", not a " + std::string(kind));
  }
  return entry;
}

Result<std::shared_ptr<MenuEntry>> read_menu_target(const AppHandle& app,
                                                    const bridge::CommandCall& call) {
  auto rid = bridge::read_u32_arg(call, "rid");
  if (!rid)
    return rid.take_error();
  auto kind = bridge::read_string_arg(call, "kind");
  if (!kind)
    return kind.take_error();
  return find_menu_entry(app, call, *rid, *kind);
}

Result<std::shared_ptr<MenuEntry>> read_menu_pair(const AppHandle& app,
                                                  const bridge::CommandCall& call, const Json& pair,
                                                  std::string_view where) {
  // The order of the tests matters: pair[1] may be read only once the value is known to be an
  // array of two.
  if (!pair.is_array() || pair.size() != 2 || !pair[1].is_string()) {
    return fail(bridge::invalid_args_text(where, call.command,
                                          "expected a [rid, kind] pair, found " + pair.dump()));
  }
  auto rid = bridge::read_u32_value(pair[0]);
  if (!rid)
    return fail(bridge::invalid_args_text(where, call.command, rid.error()));
  return find_menu_entry(app, call, *rid, pair[1].get<std::string>());
}

Json menu_entry_record(const MenuEntry& entry) {
  return Json::array({entry.rid(), std::string(to_string(entry.menu_kind())), entry.id()});
}

Result<RgbaImage> read_image(const AppHandle& app, const bridge::CommandCall& call,
                             ResourceId rid) {
  auto image = app.resources().get_as<ImageResource>(call.call.webview_label, rid);
  if (!image)
    return image.take_error();
  // Returned by value, so the caller's pixels do not depend on the page keeping the image open.
  return (*image)->image();
}

Result<std::optional<std::string>> option_string(const bridge::CommandCall& call,
                                                 const Json& options, std::string_view key,
                                                 std::string_view field) {
  return option_field<std::string>(call, options, key, field, bridge::read_string_value);
}

Result<std::optional<bool>> option_bool(const bridge::CommandCall& call, const Json& options,
                                        std::string_view key, std::string_view field) {
  return option_field<bool>(call, options, key, field, bridge::read_bool_value);
}

Result<std::optional<std::uint32_t>> option_u32(const bridge::CommandCall& call,
                                                const Json& options, std::string_view key,
                                                std::string_view field) {
  return option_field<std::uint32_t>(call, options, key, field, bridge::read_u32_value);
}

}  // namespace tarnwick::shell
