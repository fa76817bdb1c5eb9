/*
 * Pins down the table that build_access_table makes from a permission catalogue and a list of
 * grants. The first test reaches the table through the finished application context and compares
 * its keys, in iteration order, with a literal list. The other two hand their own grants straight
 * to the builder: one set that mixes local, remote and deny entries, and four single grants that
 * must be refused. A change in the commands the application allows has to be carried into the
 * literal list and its count together.
 */
#include "config/access_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/access_grant.h"
#include "config/application_context.h"

namespace tarnwick::config {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The full allowed map of the program, in byte order.
const std::vector<std::string> kGrantedCommands = {
    "plugin:app|bundle_type",
    "plugin:app|identifier",
    "plugin:app|name",
    "plugin:app|register_listener",
    "plugin:app|remove_listener",
    "plugin:app|shell_version",
    "plugin:app|supports_multiple_windows",
    "plugin:app|version",
    "plugin:event|emit",
    "plugin:event|emit_to",
    "plugin:event|listen",
    "plugin:event|unlisten",
    "plugin:image|from_bytes",
    "plugin:image|from_path",
    "plugin:image|new",
    "plugin:image|rgba",
    "plugin:image|size",
    "plugin:menu|append",
    "plugin:menu|create_default",
    "plugin:menu|get",
    "plugin:menu|insert",
    "plugin:menu|is_checked",
    "plugin:menu|is_enabled",
    "plugin:menu|items",
    "plugin:menu|new",
    "plugin:menu|popup",
    "plugin:menu|prepend",
    "plugin:menu|remove",
    "plugin:menu|remove_at",
    "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu",
    "plugin:menu|set_as_help_menu_for_nsapp",
    "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp",
    "plugin:menu|set_checked",
    "plugin:menu|set_enabled",
    "plugin:menu|set_icon",
    "plugin:menu|set_text",
    "plugin:menu|text",
    "plugin:notification|batch",
    "plugin:notification|cancel",
    "plugin:notification|check_permissions",
    "plugin:notification|create_channel",
    "plugin:notification|delete_channel",
    "plugin:notification|get_active",
    "plugin:notification|get_pending",
    "plugin:notification|is_permission_granted",
    "plugin:notification|list_channels",
    "plugin:notification|notify",
    "plugin:notification|permission_state",
    "plugin:notification|register_action_types",
    "plugin:notification|register_listener",
    "plugin:notification|remove_active",
    "plugin:notification|request_permission",
    "plugin:notification|show",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:resources|close",
    "plugin:shell|open",
    "plugin:tray|get_by_id",
    "plugin:tray|new",
    "plugin:tray|remove_by_id",
    "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template",
    "plugin:tray|set_icon_with_as_template",
    "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click",
    "plugin:tray|set_temp_dir_path",
    "plugin:tray|set_title",
    "plugin:tray|set_tooltip",
    "plugin:tray|set_visible",
    "plugin:webview|create_webview_window",
    "plugin:webview|get_all_webviews",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    "plugin:window|activity_name",
    "plugin:window|available_monitors",
    "plugin:window|current_monitor",
    "plugin:window|cursor_position",
    "plugin:window|get_all_windows",
    "plugin:window|hide",
    "plugin:window|inner_position",
    "plugin:window|inner_size",
    "plugin:window|internal_toggle_maximize",
    "plugin:window|is_always_on_top",
    "plugin:window|is_closable",
    "plugin:window|is_decorated",
    "plugin:window|is_enabled",
    "plugin:window|is_focused",
    "plugin:window|is_fullscreen",
    "plugin:window|is_maximizable",
    "plugin:window|is_maximized",
    "plugin:window|is_minimizable",
    "plugin:window|is_minimized",
    "plugin:window|is_resizable",
    "plugin:window|is_visible",
    "plugin:window|monitor_from_point",
    "plugin:window|outer_position",
    "plugin:window|outer_size",
    "plugin:window|primary_monitor",
    "plugin:window|scale_factor",
    "plugin:window|scene_identifier",
    "plugin:window|set_focus",
    "plugin:window|show",
    "plugin:window|theme",
    "plugin:window|title",
};

// Reduces patterns to their source text in the same order, so that the matchers can compare them
// with plain strings. No patterns give an empty vector.
std::vector<std::string> sources(const std::vector<GlobPattern>& patterns) {
  std::vector<std::string> out;
  for (const auto& pattern : patterns)
    out.push_back(pattern.source());
  return out;
}

TEST(AccessTableOfTheApplication, AllowsExactlyTheGrantedCommands) {
  auto context = create_application_context();
  ASSERT_TRUE(context.ok()) << context.error();
  const AccessTable& table = context->access_authority().table();

  // Checks the list before the table, so a line lost or doubled while editing the list stops the
  // test here instead of looking like a wrong table. The description test of the application
  // context expects the same 113.
  ASSERT_EQ(kGrantedCommands.size(), 113u);
  std::vector<std::string> names;
  for (const auto& [name, entries] : table.allowed)
    names.push_back(name);
  // The match is position by position, so a missing command, an extra one and a different order
  // all fail. In byte order a name precedes its own extensions: "plugin:menu|remove" stands before
  // "plugin:menu|remove_at".
  EXPECT_THAT(names, ElementsAreArray(kGrantedCommands));
  EXPECT_THAT(table.denied, IsEmpty());

  // The expected entry is the same for every command, so the trace is what tells which of the 113
  // failed.
  for (const auto& [name, entries] : table.allowed) {
    SCOPED_TRACE(name);
    // Ends the test on a wrong count, so entries[0] is read only when it exists.
    ASSERT_EQ(entries.size(), 1u);
    const AccessEntry& entry = entries[0];
    EXPECT_TRUE(entry.origin.is_local());
    EXPECT_THAT(entry.origin.url_patterns(), IsEmpty());
    EXPECT_THAT(sources(entry.windows), ElementsAre("main", "mini"));
    EXPECT_THAT(entry.webviews, IsEmpty());
    EXPECT_FALSE(entry.scope_id.has_value());
  }
}

// Grants other than the application's: remote pages, denials, several grants for one command.
TEST(AccessTableBuild, RemoteDeniedAndMergedGrants) {
  const PermissionCatalogue catalogue = PermissionCatalogue::build();
  // The second grant names shell:allow-open twice and puts a deny beside it, so one build covers
  // repetition, merging with the first grant and the split between allowed and denied.
  const AccessGrant grants[] = {
      {.windows = {"main"}, .webviews = {}, .remote_urls = {}, .permissions = {"shell:default"}},
      {.windows = {"*"},
       .webviews = {"panel-?"},
       .remote_urls = {"https://*.example.com/*"},
       .permissions = {"shell:allow-open", "core:window:deny-close", "shell:allow-open"}},
  };
  auto table = build_access_table(catalogue, grants);
  ASSERT_TRUE(table.ok()) << table.error();

  // Entries follow the order of the grants, one for each grant and not one for each mention:
  // shell:default gives the first, the doubled shell:allow-open gives the second, so the size is 2
  // and not 3.
  const auto& open = table->allowed.at("plugin:shell|open");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_TRUE(open[0].origin.is_local());
  EXPECT_THAT(sources(open[0].windows), ElementsAre("main"));
  // Listing remote URLs makes the entry remote. The first grant leaves them empty, which keeps its
  // entry local.
  EXPECT_FALSE(open[1].origin.is_local());
  EXPECT_THAT(sources(open[1].origin.url_patterns()), ElementsAre("https://*.example.com/*"));
  EXPECT_THAT(sources(open[1].webviews), ElementsAre("panel-?"));

  // A deny permission is filed under the command it concerns, in a map of its own, and adds no key
  // to allowed. The size check comes first because begin() may be read only when the map holds
  // something.
  ASSERT_EQ(table->denied.size(), 1u);
  EXPECT_EQ(table->denied.begin()->first, "plugin:window|close");
  EXPECT_EQ(table->allowed.count("plugin:window|close"), 0u);
}

// One bad item fails the whole build even when valid ones stand beside it, and the error has to
// quote that item.
TEST(AccessTableBuild, BadGrantsFail) {
  const PermissionCatalogue catalogue = PermissionCatalogue::build();
  struct Case {
    AccessGrant grant;
    std::string error_part;
  };
  // The first three cases put a malformed pattern in windows, webviews and remote_urls in turn: a
  // bracket never closed, a range running backwards from z to a, and another open bracket. The
  // last pairs the known shell:default with an unknown permission name.
  const Case cases[] = {
      {{.windows = {"main", "win-[a"}, .permissions = {"shell:default"}}, "win-[a"},
      {{.windows = {"main"}, .webviews = {"[z-a]"}, .permissions = {"shell:default"}}, "[z-a]"},
      {{.windows = {"main"}, .remote_urls = {"https://[x"}, .permissions = {"shell:default"}},
       "https://[x"},
      {{.windows = {"main"}, .permissions = {"shell:default", "shell:allow-fly"}},
       "shell:allow-fly"},
  };
  for (const Case& c : cases) {
    // The braces form a view of one grant from its address and a length of 1, so each case is
    // built alone and its error cannot come from another.
    auto table = build_access_table(catalogue, {&c.grant, 1});
    ASSERT_FALSE(table.ok()) << c.error_part;
    EXPECT_THAT(table.error(), HasSubstr(c.error_part));
  }
}

}  // namespace
}  // namespace tarnwick::config
