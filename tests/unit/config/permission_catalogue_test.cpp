/*
 * Checks the permission catalogue from three sides: its shape, its default sets and what
 * identifiers expand to. The tests share one catalogue, built on first use and only read
 * afterwards, so their order does not matter. The shape tests walk the groups and prove that a
 * permission's name, identifier and single command agree. Default sets are compared first as
 * stored lists, then with the allow permissions of their group. The expansion tests follow such
 * identifiers down to command strings such as plugin:shell|open.
 */
#include "config/permission_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tarnwick::config {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Built on the first call and kept for the rest of the run. References into it, such as the group
// pointers from find_group, therefore stay valid across tests.
const PermissionCatalogue& catalogue() {
  static const PermissionCatalogue kCatalogue = PermissionCatalogue::build();
  return kCatalogue;
}

TEST(PermissionCatalogueShape, GroupsAndPermissionCounts) {
  std::vector<std::string> names;
  std::size_t permissions = 0;
  std::size_t groups_with_permissions = 0;
  for (const auto& [name, group] : catalogue().groups()) {
    names.push_back(name);
    permissions += group.permissions.size();
    if (!group.permissions.empty())
      ++groups_with_permissions;
  }
  // ElementsAre also fixes the order in which the groups are iterated. A new group has to be added
  // here at its place in that order, and the counts below change with it.
  EXPECT_THAT(names, ElementsAre("core", "core:app", "core:event", "core:image", "core:menu",
                                 "core:path", "core:resources", "core:tray", "core:webview",
                                 "core:window", "notification", "shell"));
  EXPECT_EQ(permissions, 368u);
  // Eleven of the twelve groups hold permissions. The exception is core, which has a default set
  // naming other groups' sets but no permissions of its own.
  EXPECT_EQ(groups_with_permissions, 11u);
  EXPECT_THAT(catalogue().find_group("core")->permissions, IsEmpty());
}

// Every permission follows the construction rule and carries nothing else.
TEST(PermissionCatalogueShape, EveryPermissionAllowsOrDeniesExactlyOneCommand) {
  std::size_t commands = 0;
  for (const auto& [group_name, group] : catalogue().groups()) {
    // The default set lives in its own field, default_set, so the name must not turn up among the
    // ordinary permissions as well.
    EXPECT_EQ(group.permissions.count("default"), 0u) << group_name;
    EXPECT_THAT(group.permission_sets, IsEmpty()) << group_name;
    EXPECT_FALSE(group.scope_schema.has_value()) << group_name;
    for (const auto& [name, permission] : group.permissions) {
      SCOPED_TRACE(group_name + ":" + name);
      EXPECT_EQ(permission.identifier, name);
      EXPECT_FALSE(permission.description.has_value());
      EXPECT_FALSE(permission.scopes.allow.has_value());
      EXPECT_FALSE(permission.scopes.deny.has_value());
      EXPECT_FALSE(permission.platforms.has_value());
      EXPECT_FALSE(permission.version.has_value());
      const bool allow = name.starts_with("allow-");
      // Both ASSERTs guard what follows: the prefix decides which list is read, and granted[0]
      // needs a list that is not empty.
      ASSERT_TRUE(allow || name.starts_with("deny-"));
      const auto& granted = allow ? permission.allowed_commands : permission.denied_commands;
      const auto& other = allow ? permission.denied_commands : permission.allowed_commands;
      ASSERT_EQ(granted.size(), 1u);
      EXPECT_THAT(other, IsEmpty());
      // Rebuilds the name from the command, so the two cannot drift apart: set_focus has to give
      // allow-set-focus or deny-set-focus.
      EXPECT_EQ(name, allow ? allow_permission_name(granted[0]) : deny_permission_name(granted[0]));
      // Its partner exists and names the same command.
      const std::string partner =
          allow ? deny_permission_name(granted[0]) : allow_permission_name(granted[0]);
      // The partner is looked up in the same group. As the loop reaches it too, its own command is
      // checked by the same rule.
      ASSERT_EQ(group.permissions.count(partner), 1u);
      // Counting on the allow side alone takes each pair once, so 368 permissions come to 184
      // commands.
      if (allow)
        ++commands;
    }
  }
  EXPECT_EQ(commands, 184u);
}

// Returns the members of a group's default set in stored order. An unknown group or one without a
// default set gives an empty list, which then fails the comparison with a list that is not empty.
// The set's identifier and empty description are checked on the way, so each caller covers them
// too.
std::vector<std::string> default_members(std::string_view group) {
  const PermissionGroup* found = catalogue().find_group(group);
  if (found == nullptr || !found->default_set)
    return {};
  EXPECT_EQ(found->default_set->identifier, "default");
  EXPECT_EQ(found->default_set->description, "");
  return found->default_set->permissions;
}

// Pins the members and their order. Order matters because expansion keeps it: core lists path
// first and tray last, and the expanded command list begins and ends with those groups.
TEST(PermissionCatalogueDefaultSets, StoredOrder) {
  struct Case {
    std::string group;
    std::vector<std::string> members;
  };
  // Members of core are full identifiers that lead to other groups' default sets, while the other
  // groups here name their own permissions without a group prefix.
  const Case cases[] = {
      {"core",
       {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
        "core:tray:default"}},
      {"core:app",
       {"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
        "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
        "allow-supports-multiple-windows"}},
      {"core:window", {"allow-get-all-windows",    "allow-scale-factor",
                       "allow-inner-position",     "allow-outer-position",
                       "allow-inner-size",         "allow-outer-size",
                       "allow-is-fullscreen",      "allow-is-minimized",
                       "allow-is-maximized",       "allow-is-focused",
                       "allow-is-decorated",       "allow-is-resizable",
                       "allow-is-maximizable",     "allow-is-minimizable",
                       "allow-is-closable",        "allow-is-visible",
                       "allow-is-enabled",         "allow-title",
                       "allow-current-monitor",    "allow-primary-monitor",
                       "allow-monitor-from-point", "allow-available-monitors",
                       "allow-cursor-position",    "allow-theme",
                       "allow-is-always-on-top",   "allow-activity-name",
                       "allow-scene-identifier",   "allow-internal-toggle-maximize"}},
      {"core:webview",
       {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
        "allow-internal-toggle-devtools"}},
      {"core:event", {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}},
      {"shell", {"allow-open"}},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(default_members(c.group), ElementsAreArray(c.members)) << c.group;
  }
}

// Some default sets hold every allow permission of their group, others only a few; the members
// always name permissions that exist.
TEST(PermissionCatalogueDefaultSets, CoverageOfTheirGroup) {
  struct Case {
    std::string group;
    bool complete;
  };
  const Case cases[] = {
      {"core:menu", true},    {"core:tray", true}, {"core:event", true},
      {"core:image", true},   {"core:path", true}, {"core:resources", true},
      {"notification", true}, {"core:app", false}, {"core:webview", false},
      {"core:window", false}, {"shell", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const PermissionGroup& group = *catalogue().find_group(c.group);
    std::set<std::string> allows;
    for (const auto& [name, permission] : group.permissions) {
      if (name.starts_with("allow-"))
        allows.insert(name);
    }
    const auto members = default_members(c.group);
    const std::set<std::string> member_set(members.begin(), members.end());
    // A set drops repeats, so a smaller set than list means that a member is stored twice. The
    // comparison with allows below could not show that.
    EXPECT_EQ(member_set.size(), members.size()) << "duplicate member";
    for (const auto& member : members)
      EXPECT_EQ(allows.count(member), 1u) << member;
    // Both sides are sets, so order plays no part. With each member already known to be an allow
    // permission, false here means that some allow permission was left out of the default set.
    EXPECT_EQ(member_set == allows, c.complete);
  }
}

TEST(PermissionCatalogueExpand, KnownIdentifiers) {
  struct Case {
    std::string identifier;
    std::vector<std::string> allowed;
    std::vector<std::string> denied;
  };
  const Case cases[] = {
      {"shell:default", {"plugin:shell|open"}, {}},
      {"shell:allow-open", {"plugin:shell|open"}, {}},
      {"shell:deny-stdin-write", {}, {"plugin:shell|stdin_write"}},
      {"core:window:allow-set-focus", {"plugin:window|set_focus"}, {}},
      {"core:window:deny-set-focus", {}, {"plugin:window|set_focus"}},
      {"core:app:allow-shell-version", {"plugin:app|shell_version"}, {}},
      {"core:app:deny-shell-version", {}, {"plugin:app|shell_version"}},
      {"core:webview:allow-create-webview-window", {"plugin:webview|create_webview_window"}, {}},
      {"notification:allow-notify", {"plugin:notification|notify"}, {}},
      {"core:event:default",
       {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit",
        "plugin:event|emit_to"},
       {}},
  };
  // The lists are compared in order and in full, so a command that lands on the wrong side or
  // appears in addition fails the row.
  for (const Case& c : cases) {
    auto expanded = catalogue().expand(c.identifier);
    ASSERT_TRUE(expanded.ok()) << c.identifier << ": " << expanded.error();
    EXPECT_THAT(expanded->allowed, ElementsAreArray(c.allowed)) << c.identifier;
    EXPECT_THAT(expanded->denied, ElementsAreArray(c.denied)) << c.identifier;
  }
}

TEST(PermissionCatalogueExpand, CoreDefaultGoesThroughNineGroups) {
  auto expanded = catalogue().expand("core:default");
  ASSERT_TRUE(expanded.ok()) << expanded.error();
  // The nine nested default sets are flattened into one list of commands. The total changes
  // whenever a default set of one of those groups gains or loses a member.
  EXPECT_EQ(expanded->allowed.size(), 92u);
  EXPECT_THAT(expanded->denied, IsEmpty());
  const std::set<std::string> distinct(expanded->allowed.begin(), expanded->allowed.end());
  // As many distinct commands as entries means that no command is granted twice through different
  // groups.
  EXPECT_EQ(distinct.size(), 92u);
  // Path's set comes first in the core set, the tray's last.
  EXPECT_EQ(expanded->allowed.front(), "plugin:path|resolve_directory");
  EXPECT_EQ(expanded->allowed.back(), "plugin:tray|set_show_menu_on_left_click");
  // These commands stay outside the core default. A window that needs set_focus, for instance, has
  // to be given core:window:allow-set-focus by name.
  for (const char* absent : {"plugin:window|show", "plugin:window|hide", "plugin:window|set_focus",
                             "plugin:webview|create_webview_window", "plugin:app|app_hide"}) {
    EXPECT_EQ(distinct.count(absent), 0u) << absent;
  }
  EXPECT_EQ(distinct.count("plugin:window|title"), 1u);
  EXPECT_EQ(distinct.count("plugin:app|shell_version"), 1u);
}

TEST(PermissionCatalogueExpand, UnknownIdentifiersFail) {
  // Matching is exact. Letter case, a trailing space, an underscore in place of a hyphen, an extra
  // part or a left-out core prefix each make the identifier unknown, and so does a permission
  // without its group.
  for (const char* identifier :
       {"", "default", "allow-open", "shell:", "shell:allow-fly", "nosuch:default",
        "core:window:allow-set_focus", "core:window:Allow-show", "core:window:default:x",
        "window:allow-show", "core:shell:allow-open", "shell:allow-open "}) {
    auto expanded = catalogue().expand(identifier);
    EXPECT_FALSE(expanded.ok()) << '"' << identifier << '"';
    EXPECT_FALSE(expanded.error().empty());
  }
}

TEST(PermissionCatalogueNames, CommandAndPermissionNames) {
  // The core prefix is dropped from the group in a command name, and the command keeps its
  // underscores. Permission names turn underscores into hyphens, so core:window and set_focus give
  // plugin:window|set_focus here but allow-set-focus there.
  EXPECT_EQ(command_name("core:window", "set_focus"), "plugin:window|set_focus");
  EXPECT_EQ(command_name("notification", "notify"), "plugin:notification|notify");
  EXPECT_EQ(allow_permission_name("set_as_help_menu_for_nsapp"),
            "allow-set-as-help-menu-for-nsapp");
  EXPECT_EQ(deny_permission_name("close"), "deny-close");
}

}  // namespace
}  // namespace tarnwick::config
