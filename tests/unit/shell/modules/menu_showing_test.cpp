// Menus shown as menu bars, popups and tray menus: what the backend receives, and where a
// choice goes.
#include <gtest/gtest.h>

#include "shell/modules/menu_module.h"
#include "unit/shell/modules/menu_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessWindow;
using testing::channel_messages;
using testing::error;
using testing::Json;
using testing::MenuPages;
using testing::ok;

// The labels of a shown menu, submenus as "Label[...]" and separators as "-".
std::string outline(const std::vector<MenuItemAttributes>& menu) {
  std::string text;
  for (const MenuItemAttributes& item : menu) {
    if (!text.empty())
      text += ",";
    if (item.kind == MenuItemAttributes::Kind::kSeparator) {
      text += "-";
      continue;
    }
    text += item.label;
    if (item.kind == MenuItemAttributes::Kind::kSubmenu)
      text += "[" + outline(item.children) + "]";
    if (item.kind == MenuItemAttributes::Kind::kCheck)
      text += item.checked ? "(x)" : "( )";
    if (item.accelerator)
      text += "<" + *item.accelerator + ">";
  }
  return text;
}

// A closed window and a window without a menu both read "none"; tests that must tell them apart
// check the window pointer itself.
std::string bar_outline(HeadlessWindow* window) {
  if (window == nullptr || !window->menu())
    return "none";
  return outline(*window->menu());
}

TEST(MenuShowing, TheAppMenuReachesEveryWindowUnlessOneHasItsOwn) {
  MenuPages pages;
  const std::uint32_t save =
      pages.make("MenuItem", {{"text", "Save"}, {"accelerator", "CmdOrCtrl+S"}});
  const std::uint32_t app_menu =
      pages.make("Menu", {{"id", "app"}, {"items", {{save, "MenuItem"}}}});
  const std::uint32_t own = pages.make("Menu", {{"id", "own"}, {"items", {{save, "MenuItem"}}}});
  const std::uint32_t quit = pages.make("Predefined", {{"item", "Quit"}});

  // The null answer means there was no application menu before; a later call that replaces one
  // answers the menu it replaced.
  EXPECT_EQ(pages.call("plugin:menu|set_as_app_menu", {{"rid", app_menu}}), ok(nullptr));
  EXPECT_EQ(bar_outline(pages.platform.window("main")), "Save<Ctrl+S>");
  EXPECT_EQ(bar_outline(pages.platform.window("mini")), "Save<Ctrl+S>");

  // From here "mini" shows its own menu, while "main" still falls back to the application menu.
  // The next call adds Quit to own only, so the two outlines must differ.
  EXPECT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", own}, {"window", "mini"}}),
            ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|append",
                       {{"rid", own}, {"kind", "Menu"}, {"items", {{quit, "Predefined"}}}}),
            ok(nullptr));
  EXPECT_EQ(bar_outline(pages.platform.window("mini")), "Save<Ctrl+S>,Quit");
  EXPECT_EQ(bar_outline(pages.platform.window("main")), "Save<Ctrl+S>");
  // Answers the menu that "mini" had until now. The application menu can also be set explicitly on
  // a single window.
  EXPECT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", app_menu}, {"window", "mini"}}),
            ok({own, "Menu", "own"}));
  EXPECT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", own}, {"window", "gone"}}),
            error("window not found"));

  // A change to an entry shows at once wherever it is shown.
  EXPECT_EQ(pages.call("plugin:menu|set_text",
                       {{"rid", save}, {"kind", "MenuItem"}, {"text", "Save All"}}),
            ok(nullptr));
  // Only the entry was changed, no menu was set again, so the new label has to be pushed to the
  // windows already showing it.
  EXPECT_EQ(bar_outline(pages.platform.window("main")), "Save All<Ctrl+S>");

  // A window made later gets the application menu.
  config::WindowEntry later = testing::second_window_entry();
  later.label = "later";
  ASSERT_TRUE(pages.app->handle().create_window(later));
  EXPECT_EQ(bar_outline(pages.platform.window("later")), "Save All<Ctrl+S>");
  EXPECT_EQ(pages.call("plugin:menu|set_as_app_menu", {{"rid", own}}),
            ok({app_menu, "Menu", "app"}));
}

TEST(MenuShowing, AChosenItemReachesItsHandlerWithItsId) {
  MenuPages pages;
  const std::uint32_t save =
      pages.make("MenuItem", {{"id", "save"}, {"text", "Save"}}, "__CHANNEL__:41");
  const std::uint32_t wrap =
      pages.make("Check", {{"id", "wrap"}, {"text", "Wrap"}}, "__CHANNEL__:42");
  const std::uint32_t file =
      pages.make("Submenu", {{"text", "File"}, {"items", {{save, "MenuItem"}, {wrap, "Check"}}}});
  const std::uint32_t bar = pages.make("Menu", {{"items", {{file, "Submenu"}}}});
  ASSERT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", bar}}), ok(nullptr));
  HeadlessWindow* main = pages.platform.window("main");
  const MenuItemAttributes& shown_file = main->menu()->at(0);
  const std::string save_id = shown_file.children.at(0).id;
  const std::string wrap_id = shown_file.children.at(1).id;
  EXPECT_NE(save_id, wrap_id);

  main->choose_menu_item(save_id);
  main->choose_menu_item(wrap_id);
  main->choose_menu_item("not-an-item");  // ignored
  EXPECT_EQ(channel_messages(pages.platform, "main", 41), std::vector<Json>{"save"});
  EXPECT_EQ(channel_messages(pages.platform, "main", 42), std::vector<Json>{"wrap"});
  // Choosing a check item turns it over, in the model and on screen.
  EXPECT_EQ(pages.call("plugin:menu|is_checked", {{"rid", wrap}, {"kind", "Check"}}), ok(true));
  EXPECT_EQ(bar_outline(main), "File[Save,Wrap(x)]");
}

TEST(MenuShowing, PopupOpensInTheNamedWindowAndRoutesItsChoices) {
  MenuPages pages;
  const std::uint32_t copy = pages.make("Predefined", {{"item", "Copy"}}, "__CHANNEL__:5");
  const std::uint32_t menu = pages.make("Menu", {{"items", {{copy, "Predefined"}}}});
  const Json target = {{"rid", menu}, {"kind", "Menu"}};

  Json at_point = target;
  at_point["window"] = "mini";
  at_point["at"] = {{"x", 40}, {"y", 12}};
  EXPECT_EQ(pages.call("plugin:menu|popup", at_point), ok(nullptr));
  HeadlessWindow* mini = pages.platform.window("mini");
  ASSERT_TRUE(mini->last_popup().has_value());
  EXPECT_EQ(outline(*mini->last_popup()), "Copy");
  EXPECT_EQ(mini->last_popup_position(), (PhysicalPosition{40, 12}));

  // With neither window nor point given, the popup opens in the caller's window and the position
  // stays empty, which differs from a popup at 0, 0.
  EXPECT_EQ(pages.call("plugin:menu|popup", target), ok(nullptr));
  EXPECT_TRUE(pages.platform.window("main")->last_popup().has_value());
  EXPECT_EQ(pages.platform.window("main")->last_popup_position(), std::nullopt);

  // Drops the scripts recorded so far, so the count below covers only what the choice itself runs
  // in "mini".
  pages.platform.webview("mini")->clear_evaluated_scripts();
  mini->choose_menu_item(mini->last_popup()->at(0).id);
  // The handler's message goes to "main", the page that made the entry, although the choice was
  // made in "mini". The copy command runs in "mini", where the popup was open.
  EXPECT_EQ(channel_messages(pages.platform, "main", 5).size(), 1u);
  const auto& scripts = pages.platform.webview("mini")->evaluated_scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0], "document.execCommand(\"copy\")");

  // Coordinates far beyond the integer range are clamped to 2^30 either way, so 1e300 becomes
  // 1073741824 and the call still succeeds.
  Json far_off = at_point;
  far_off["at"] = {{"x", 1e300}, {"y", -1e300}};
  EXPECT_EQ(pages.call("plugin:menu|popup", far_off), ok(nullptr));
  EXPECT_EQ(mini->last_popup_position(), (PhysicalPosition{1 << 30, -(1 << 30)}));

  Json nowhere = target;
  nowhere["window"] = "gone";
  EXPECT_EQ(pages.call("plugin:menu|popup", nowhere), error("window not found"));
}

TEST(MenuShowing, PredefinedEntriesActOnTheirWindow) {
  MenuPages pages;
  // The reply describes the new menu as an array with its rid first.
  const Json defaults = pages.call("plugin:menu|create_default").body;
  const std::uint32_t menu = defaults[0].get<std::uint32_t>();
  ASSERT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", menu}, {"window", "mini"}}),
            ok(nullptr));
  HeadlessWindow* mini = pages.platform.window("mini");
  EXPECT_EQ(bar_outline(mini),
            "File[Close Window,Quit],Edit[Undo,Redo,-,Cut,Copy,Paste,Select All]");
  const auto& file = mini->menu()->at(0).children;

  mini->choose_menu_item(file.at(0).id);  // Close Window
  // The window goes away only once the loop has run. After that neither mini nor file may be used,
  // since both refer to the closed window.
  pages.platform.loop().run_until_idle();
  EXPECT_EQ(pages.platform.window("mini"), nullptr);
  // Closing one window must not end the application while "main" is still open.
  EXPECT_FALSE(pages.platform.loop().requested_exit_code().has_value());

  // The same menu is shown again, this time in "main"; it outlived the window it was first set on.
  ASSERT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", menu}}), ok(nullptr));
  HeadlessWindow* main = pages.platform.window("main");
  main->choose_menu_item(main->menu()->at(0).children.at(1).id);  // Quit
  EXPECT_EQ(pages.platform.loop().requested_exit_code(), 0);
}

TEST(MenuShowing, AnEntryInADeepOrWideSharedTreeShowsWithinLimits) {
  // Each level holds the next one twice: a small object graph that would expand to millions
  // of native entries.
  MenuPages pages;
  std::uint32_t level = pages.make("MenuItem", {{"text", "leaf"}});
  std::string kind = "MenuItem";
  for (int depth = 0; depth < 40; ++depth) {
    level = pages.make("Submenu", {{"text", "level"}, {"items", {{level, kind}, {level, kind}}}});
    kind = "Submenu";
  }
  const std::uint32_t bar = pages.make("Menu", {{"items", {{level, "Submenu"}}}});
  EXPECT_EQ(pages.call("plugin:menu|set_as_window_menu", {{"rid", bar}}), ok(nullptr));
  std::size_t count = 0;
  std::size_t depth = 0;
  std::function<void(const std::vector<MenuItemAttributes>&, std::size_t)> visit =
      [&](const std::vector<MenuItemAttributes>& items, std::size_t at) {
        if (!items.empty())
          depth = std::max(depth, at);
        for (const auto& item : items) {
          ++count;
          visit(item.children, at + 1);
        }
      };
  visit(*pages.platform.window("main")->menu(), 1);
  EXPECT_LE(count, kMaxShownMenuEntries);
  EXPECT_LE(depth, kMaxMenuDepth);
}

}  // namespace
}  // namespace tarnwick::shell
