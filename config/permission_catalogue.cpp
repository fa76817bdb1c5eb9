/*
 * Keeps the permission catalogue as a compact table of words and turns it into lookups. Building
 * splits each row into an allow and a deny permission per command plus one default set. Expanding
 * finds an identifier's group and either appends the commands of a single permission or walks the
 * default set's members recursively, collecting access-table names as it goes. The same helper
 * makes the allow permissions' keys and the bare members of default sets, which is why the two
 * match.
 */
#include "config/permission_catalogue.h"

#include <utility>

namespace tarnwick::config {
namespace {

// One group in compact form. `commands`: the group's commands, blank-separated; each gives an
// allow and a deny permission. `default_set`: the default set's members in order, blank-
// separated; a bare command stands for its allow permission, a word with a colon is a full
// identifier of another group's set.
struct GroupSource {
  // The full group name, with any "core:" in front; it becomes the key in the catalogue.
  std::string_view name;
  std::string_view commands;
  std::string_view default_set;
};

// A bare word in a default set must also stand among the commands of its own row. One that does
// not still builds, and fails only when the set is expanded. The "core" row has no commands, so
// its set consists of other groups' sets alone.
constexpr GroupSource kGroups[] = {
    {"core", "",
     "core:path:default core:event:default core:window:default core:webview:default "
     "core:app:default core:image:default core:resources:default core:menu:default "
     "core:tray:default"},
    {"core:app",
     "app_hide app_show bundle_type default_window_icon fetch_data_store_identifiers identifier "
     "name register_listener remove_data_store remove_listener set_app_theme set_dock_visibility "
     "shell_version supports_multiple_windows version",
     "version name shell_version identifier bundle_type register_listener remove_listener "
     "supports_multiple_windows"},
    {"core:event", "emit emit_to listen unlisten", "listen unlisten emit emit_to"},
    {"core:image", "from_bytes from_path new rgba size", "new from_bytes from_path rgba size"},
    {"core:menu",
     "append create_default get insert is_checked is_enabled items new popup prepend remove "
     "remove_at set_accelerator set_as_app_menu set_as_help_menu_for_nsapp set_as_window_menu "
     "set_as_windows_menu_for_nsapp set_checked set_enabled set_icon set_text text",
     "new append prepend insert remove remove_at items get popup create_default set_as_app_menu "
     "set_as_window_menu text set_text is_enabled set_enabled set_accelerator "
     "set_as_windows_menu_for_nsapp set_as_help_menu_for_nsapp is_checked set_checked set_icon"},
    {"core:path", "basename dirname extname is_absolute join normalize resolve resolve_directory",
     "resolve_directory resolve normalize join dirname extname basename is_absolute"},
    {"core:resources", "close", "close"},
    {"core:tray",
     "get_by_id new remove_by_id set_icon set_icon_as_template set_icon_with_as_template set_menu "
     "set_show_menu_on_left_click set_temp_dir_path set_title set_tooltip set_visible",
     "new get_by_id remove_by_id set_icon set_menu set_tooltip set_title set_visible "
     "set_temp_dir_path set_icon_as_template set_icon_with_as_template "
     "set_show_menu_on_left_click"},
    {"core:webview",
     "clear_all_browsing_data create_webview create_webview_window get_all_webviews "
     "internal_toggle_devtools print reparent set_webview_auto_resize set_webview_background_color "
     "set_webview_focus set_webview_position set_webview_size set_webview_zoom webview_close "
     "webview_hide webview_position webview_show webview_size",
     "get_all_webviews webview_position webview_size internal_toggle_devtools"},
    {"core:window",
     "activity_name available_monitors center close create current_monitor cursor_position "
     "destroy get_all_windows hide inner_position inner_size internal_toggle_maximize "
     "is_always_on_top is_closable is_decorated is_enabled is_focused is_fullscreen "
     "is_maximizable is_maximized is_minimizable is_minimized is_resizable is_visible maximize "
     "minimize monitor_from_point outer_position outer_size primary_monitor "
     "request_user_attention scale_factor scene_identifier set_always_on_bottom "
     "set_always_on_top set_background_color set_badge_count set_badge_label set_closable "
     "set_content_protected set_cursor_grab set_cursor_icon set_cursor_position "
     "set_cursor_visible set_decorations set_effects set_enabled set_focus set_focusable "
     "set_fullscreen set_icon set_ignore_cursor_events set_max_size set_maximizable set_min_size "
     "set_minimizable set_overlay_icon set_position set_progress_bar set_resizable set_shadow "
     "set_simple_fullscreen set_size set_size_constraints set_skip_taskbar set_theme set_title "
     "set_title_bar_style set_visible_on_all_workspaces show start_dragging "
     "start_resize_dragging theme title toggle_maximize unmaximize unminimize",
     "get_all_windows scale_factor inner_position outer_position inner_size outer_size "
     "is_fullscreen is_minimized is_maximized is_focused is_decorated is_resizable "
     "is_maximizable is_minimizable is_closable is_visible is_enabled title current_monitor "
     "primary_monitor monitor_from_point available_monitors cursor_position theme "
     "is_always_on_top activity_name scene_identifier internal_toggle_maximize"},
    {"notification",
     "batch cancel check_permissions create_channel delete_channel get_active get_pending "
     "is_permission_granted list_channels notify permission_state register_action_types "
     "register_listener remove_active request_permission show",
     "is_permission_granted request_permission notify register_action_types register_listener "
     "cancel get_pending remove_active get_active check_permissions show batch list_channels "
     "delete_channel create_channel permission_state"},
    {"shell", "execute kill open spawn stdin_write", "open"},
};

constexpr std::string_view kCorePrefix = "core:";
constexpr std::string_view kDefaultSetName = "default";
// Default sets name other sets; deeper nesting than this is a loop.
constexpr int kMaxSetNesting = 8;

// Returns views into `text`, so the words live only as long as the characters behind it; here
// those are the literals of the table. Runs of blanks and blanks at either end give no empty
// words: " a  b " yields "a" and "b".
std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
      break;
    text.remove_prefix(start);
    std::size_t end = text.find(' ');
    // For the last word `end` is npos, which substr cuts down to the rest of the text.
    words.push_back(text.substr(0, end));
    // Unlike substr, remove_prefix must not be given more than the size, so the last word needs
    // the real length.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  }
  return words;
}

std::string hyphenated(std::string_view command) {
  std::string text(command);
  for (char& c : text) {
    if (c == '_')
      c = '-';
  }
  return text;
}

// Expands one table row. The command "set_focus" is stored under "allow-set-focus" and
// "deny-set-focus", while the command lists keep the spelling with the underscore, because
// expansion puts that one into the access-table name.
PermissionGroup build_group(const GroupSource& source) {
  PermissionGroup group;
  for (std::string_view command : split_words(source.commands)) {
    Permission allow;
    allow.identifier = allow_permission_name(command);
    allow.allowed_commands.emplace_back(command);
    Permission deny;
    deny.identifier = deny_permission_name(command);
    deny.denied_commands.emplace_back(command);
    // The map's pair builds its key before its value, so the identifier is copied before the move
    // takes it away.
    group.permissions.emplace(allow.identifier, std::move(allow));
    group.permissions.emplace(deny.identifier, std::move(deny));
  }
  PermissionSet default_set;
  default_set.identifier = std::string(kDefaultSetName);
  for (std::string_view member : split_words(source.default_set)) {
    // "core:path:default" has a colon and is kept as written; a bare "close" becomes
    // "allow-close".
    const bool full_identifier = member.find(':') != std::string_view::npos;
    default_set.permissions.push_back(full_identifier ? std::string(member)
                                                      : allow_permission_name(member));
  }
  // Set for every row, even one with no members, so groups built here never meet the "no default
  // set" failure in expand_into.
  group.default_set = std::move(default_set);
  return group;
}

}  // namespace

// Only a leading "core:" is cut: "core:app" becomes "app", while "core" and "shell" stay whole. A
// group must therefore not be named like a core module without its prefix, or both would share
// table names.
std::string command_name(std::string_view group, std::string_view command) {
  if (group.starts_with(kCorePrefix))
    group.remove_prefix(kCorePrefix.size());
  std::string name = "plugin:";
  name.append(group).append("|").append(command);
  return name;
}

std::string allow_permission_name(std::string_view command) {
  return "allow-" + hyphenated(command);
}

std::string deny_permission_name(std::string_view command) {
  return "deny-" + hyphenated(command);
}

// The map keeps the first of two rows with the same name, so a group must have a single row; a
// second one would be dropped without an error.
PermissionCatalogue PermissionCatalogue::build() {
  Groups groups;
  for (const GroupSource& source : kGroups)
    groups.emplace(source.name, build_group(source));
  return PermissionCatalogue(std::move(groups));
}

// The pointer leads into m_groups, so it must not outlive this catalogue.
const PermissionGroup* PermissionCatalogue::find_group(std::string_view name) const {
  auto it = m_groups.find(name);
  return it == m_groups.end() ? nullptr : &it->second;
}

// Collects into a local result and hands it out only on success, so a failure half-way through a
// set never shows the caller a partial list.
Result<ExpandedPermission> PermissionCatalogue::expand(std::string_view identifier) const {
  ExpandedPermission out;
  auto expanded = expand_into(identifier, 0, out);
  if (!expanded)
    return expanded.take_error();
  return out;
}

// Appends the commands of `identifier` to `out`. For example, "core:default" at depth 0 reaches
// its member "core:resources:default" at depth 1, whose member "allow-close" becomes
// "core:resources:allow-close" at depth 2 and adds "plugin:resources|close". Repeated commands are
// kept, and after a failure `out` may still hold what earlier members added.
Result<void> PermissionCatalogue::expand_into(std::string_view identifier, int depth,
                                              ExpandedPermission& out) const {
  const std::string quoted = "\"" + std::string(identifier) + "\"";
  // Depths 0 to 8 pass and 9 fails, so a set that leads back to itself ends in an error instead of
  // endless recursion.
  if (depth > kMaxSetNesting)
    return fail("permission set " + quoted + " is nested too deeply");
  // Group names contain colons themselves, so the last one splits: "core:window:allow-show" gives
  // "core:window" and "allow-show".
  const std::size_t colon = identifier.rfind(':');
  if (colon == std::string_view::npos) {
    return fail("permission identifier " + quoted + " names no group");
  }
  const std::string_view group_name = identifier.substr(0, colon);
  const std::string_view name = identifier.substr(colon + 1);
  const PermissionGroup* group = find_group(group_name);
  if (group == nullptr)
    return fail("unknown permission group in " + quoted);

  // Tested before the permission map, so "default" is reserved: a permission stored under that
  // name could not be reached.
  if (name == kDefaultSetName) {
    if (!group->default_set)
      return fail("permission group in " + quoted + " has no default set");
    for (const std::string& member : group->default_set->permissions) {
      const bool full_identifier = member.find(':') != std::string::npos;
      // A bare member belongs to this group and needs the group name in front, because the
      // recursive call splits the identifier again.
      const std::string member_identifier =
          full_identifier ? member : std::string(group_name) + ":" + member;
      auto expanded = expand_into(member_identifier, depth + 1, out);
      if (!expanded)
        return expanded;
    }
    return success();
  }

  auto it = group->permissions.find(name);
  if (it == group->permissions.end())
    return fail("unknown permission " + quoted);
  for (const std::string& command : it->second.allowed_commands) {
    out.allowed.push_back(command_name(group_name, command));
  }
  for (const std::string& command : it->second.denied_commands) {
    out.denied.push_back(command_name(group_name, command));
  }
  return success();
}

}  // namespace tarnwick::config
