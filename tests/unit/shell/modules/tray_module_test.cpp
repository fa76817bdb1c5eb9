#include "shell/modules/tray_module.h"

#include <gtest/gtest.h>

#include "bridge/arguments.h"
#include "shell/tray_options.h"
#include "unit/shell/modules/menu_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessTray;
using testing::channel_messages;
using testing::error;
using testing::Json;
using testing::MenuPages;
using testing::ok;

// Returns null when no icon has the id, which the tests use as proof that an icon was removed.
HeadlessTray* tray_with_id(headless::HeadlessPlatform& platform, std::string_view id) {
  for (HeadlessTray* tray : platform.trays()) {
    if (tray->id() == id)
      return tray;
  }
  return nullptr;
}

// Falls back to an empty image when the application has no default icon, so a comparison still
// works.
RgbaImage default_icon(const Application& app) {
  const auto& icon = app.context().default_window_icon();
  return icon ? *icon : RgbaImage{};
}

TEST(TrayModule, ATrayIsMadeFoundAndRemovedByItsPage) {
  MenuPages pages;
  const Json made = pages
                        .call("plugin:tray|new", {{"options",
                                                   {{"id", "quotes"},
                                                    {"tooltip", "Quotes"},
                                                    {"title", "3"},
                                                    {"tempDirPath", "/tmp/x"},
                                                    {"iconAsTemplate", true},
                                                    {"menuOnLeftClick", false}}}})
                        .body;
  ASSERT_TRUE(made.is_array()) << made.dump();
  EXPECT_EQ(made[1], "quotes");
  HeadlessTray* tray = tray_with_id(pages.platform, "quotes");
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->tooltip(), "Quotes");
  EXPECT_EQ(tray->attributes().title, "3");
  EXPECT_FALSE(tray->attributes().menu_on_left_click);
  EXPECT_EQ(tray->icon(), default_icon(*pages.app));

  EXPECT_EQ(pages.call("plugin:tray|new", {{"options", {{"id", "quotes"}}}}),
            error("a tray icon with id `quotes` already exists"));
  EXPECT_EQ(pages.call("plugin:tray|get_by_id", {{"id", "quotes"}}), ok(made[0]));
  EXPECT_EQ(pages.call("plugin:tray|get_by_id", {{"id", "quotes"}}, "mini"), ok(nullptr));
  EXPECT_EQ(pages.call("plugin:tray|remove_by_id", {{"id", "quotes"}}, "mini"),
            error("tray icon `quotes` not found"));
  EXPECT_EQ(pages.call("plugin:tray|remove_by_id", {{"id", "quotes"}}), ok(nullptr));
  EXPECT_EQ(tray_with_id(pages.platform, "quotes"), nullptr);
  EXPECT_EQ(pages.call("plugin:tray|get_by_id", {{"id", "quotes"}}), ok(nullptr));
  // A fresh id is made when the page gives none.
  const Json unnamed = pages.call("plugin:tray|new").body;
  ASSERT_TRUE(unnamed.is_array()) << unnamed.dump();
  EXPECT_NE(tray_with_id(pages.platform, unnamed[1].get<std::string>()), nullptr);
}

TEST(TrayModule, ClosingTheResourceOrThePageRemovesTheIcon) {
  MenuPages pages;
  const Json first = pages.call("plugin:tray|new", {{"options", {{"id", "a"}}}}).body;
  ASSERT_EQ(pages.call("plugin:tray|new", {{"options", {{"id", "b"}}}}, "mini").status, "ok");
  // Closing by resource id has the same effect as removing by tray id: the platform icon goes too.
  EXPECT_EQ(pages.call("plugin:resources|close", {{"rid", first[0]}}), ok(nullptr));
  EXPECT_EQ(tray_with_id(pages.platform, "a"), nullptr);

  // Tray "b" belongs to "mini", so closing that window must take it along. The loop has to run
  // until idle before the check, so that the work started by the close is finished.
  pages.platform.window("mini")->press_close_button();
  pages.platform.loop().run_until_idle();
  EXPECT_EQ(tray_with_id(pages.platform, "b"), nullptr);
}

TEST(TrayModule, TheApplicationsOwnTrayIsOutOfReach) {
  MenuPages pages;
  TrayOptions options;
  options.attributes.id = "app-tray";
  ASSERT_TRUE(pages.app->handle().create_tray(options));
  EXPECT_EQ(pages.call("plugin:tray|get_by_id", {{"id", "app-tray"}}), ok(nullptr));
  EXPECT_EQ(pages.call("plugin:tray|remove_by_id", {{"id", "app-tray"}}),
            error("tray icon `app-tray` not found"));
  EXPECT_NE(tray_with_id(pages.platform, "app-tray"), nullptr);
}

// The program's tray ("tray-1", the id the shell gives the first tray) cannot be shadowed by a
// page's: its id is refused, and the program's icon stays as it was.
TEST(TrayModule, APageCannotTakeTheProgramsTrayId) {
  MenuPages pages;
  TrayOptions options;
  options.attributes.icon = RgbaImage{{1, 2, 3, 255}, 1, 1};
  auto program_id = pages.app->handle().create_tray(options);
  ASSERT_TRUE(program_id);
  EXPECT_EQ(*program_id, "tray-1");
  const std::uint32_t page_icon = pages.image(9);
  EXPECT_EQ(pages.call("plugin:tray|new", {{"options", {{"id", "tray-1"}, {"icon", page_icon}}}}),
            error("the tray icon id `tray-1` is the program's own"));
  ASSERT_EQ(pages.platform.trays().size(), 1u);
  EXPECT_EQ(pages.platform.trays()[0]->icon(), options.attributes.icon);
  // Any other id is the page's to choose.
  EXPECT_EQ(pages.call("plugin:tray|new", {{"options", {{"id", "tray-2"}}}}).status, "ok");
  EXPECT_EQ(pages.platform.trays().size(), 2u);
}

// A page's icon is made by the application, as the program's own is, and leaves it with the
// page's resource; the ids of both kinds never meet.
TEST(TrayModule, PageTraysAreMadeByTheApplicationAsItsOwnIs) {
  MenuPages pages;
  const AppHandle app = pages.app->handle();
  ASSERT_EQ(pages.call("plugin:tray|new", {{"options", {{"id", "tray-1"}}}}).status, "ok");
  ASSERT_NE(app.native_tray("tray-1"), nullptr);
  ASSERT_NE(tray_with_id(pages.platform, "tray-1"), nullptr);
  EXPECT_FALSE(app.is_program_tray("tray-1"));

  // The program's next icon takes the next free id, and the page cannot remove it.
  auto program_id = app.create_tray(TrayOptions{});
  ASSERT_TRUE(program_id);
  EXPECT_EQ(*program_id, "tray-2");
  EXPECT_TRUE(app.is_program_tray("tray-2"));
  auto taken = app.create_tray([] {
    TrayOptions options;
    options.attributes.id = "tray-1";
    return options;
  }());
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "a tray icon with id `tray-1` already exists");
  auto removed = app.remove_tray("tray-2");
  ASSERT_FALSE(removed);
  EXPECT_EQ(removed.error(), "the tray icon id `tray-2` is the program's own");

  EXPECT_EQ(pages.call("plugin:tray|remove_by_id", {{"id", "tray-1"}}), ok(nullptr));
  EXPECT_EQ(app.native_tray("tray-1"), nullptr);
  EXPECT_EQ(tray_with_id(pages.platform, "tray-1"), nullptr);
  EXPECT_NE(app.native_tray("tray-2"), nullptr);
}

TEST(TrayModule, SettersChangeTheIcon) {
  MenuPages pages;
  const std::uint32_t rid =
      pages.call("plugin:tray|new", {{"options", {{"id", "t"}}}}).body[0].get<std::uint32_t>();
  const std::uint32_t red = pages.image(200);
  const std::uint32_t item = pages.make("MenuItem", {{"id", "open"}, {"text", "Open"}});
  const std::uint32_t menu = pages.make("Menu", {{"items", {{item, "MenuItem"}}}});
  auto set = [&](std::string_view command, Json arguments) {
    arguments["rid"] = rid;
    return pages.call("plugin:tray|" + std::string(command), arguments);
  };
  auto tray = [&] { return tray_with_id(pages.platform, "t"); };

  EXPECT_EQ(set("set_icon", {{"icon", red}}), ok(nullptr));
  EXPECT_EQ(tray()->icon(), (RgbaImage{{200, 0, 0, 255}, 1, 1}));
  EXPECT_EQ(set("set_icon", {{"icon", nullptr}}), ok(nullptr));
  EXPECT_EQ(tray()->icon(), default_icon(*pages.app));
  EXPECT_EQ(set("set_icon_with_as_template", {{"icon", red}, {"asTemplate", true}}), ok(nullptr));
  EXPECT_EQ(tray()->icon().width, 1u);
  EXPECT_EQ(set("set_tooltip", {{"tooltip", "Hi"}}), ok(nullptr));
  EXPECT_EQ(tray()->tooltip(), "Hi");
  EXPECT_EQ(set("set_title", {{"title", nullptr}}), ok(nullptr));
  EXPECT_EQ(tray()->attributes().title, std::nullopt);
  EXPECT_EQ(set("set_visible", {{"visible", false}}), ok(nullptr));
  EXPECT_FALSE(tray()->visible());
  EXPECT_EQ(set("set_temp_dir_path", {{"path", "/etc"}}), ok(nullptr));
  EXPECT_EQ(set("set_icon_as_template", {{"asTemplate", true}}), ok(nullptr));

  EXPECT_EQ(set("set_menu", {{"menu", {menu, "Menu"}}}), ok(nullptr));
  ASSERT_EQ(tray()->menu().size(), 1u);
  EXPECT_EQ(tray()->menu()[0].label, "Open");
  // A change to a shown menu reaches the icon at once.
  EXPECT_EQ(
      pages.call("plugin:menu|set_text", {{"rid", item}, {"kind", "MenuItem"}, {"text", "Show"}}),
      ok(nullptr));
  EXPECT_EQ(tray()->menu()[0].label, "Show");
  EXPECT_EQ(pages.call("plugin:menu|remove_at", {{"rid", menu}, {"kind", "Menu"}, {"position", 0}}),
            ok({item, "MenuItem", "open"}));
  EXPECT_TRUE(tray()->menu().empty());

  // Building again with the new click setting keeps what was set, invisibility included.
  EXPECT_EQ(set("set_show_menu_on_left_click", {{"onLeft", false}}), ok(nullptr));
  EXPECT_FALSE(tray()->attributes().menu_on_left_click);
  EXPECT_EQ(tray()->tooltip(), "Hi");
  EXPECT_FALSE(tray()->visible());
  EXPECT_EQ(set("set_menu", {{"menu", {item, "MenuItem"}}}),
            error("a tray menu must be a Menu, not a MenuItem"));
  EXPECT_EQ(set("set_icon", {{"icon", item}}),
            error("resource id " + std::to_string(item) +
                  " is the wrong kind of resource: expected image, found menu"));
  EXPECT_EQ(pages.call("plugin:tray|set_tooltip", {{"rid", red}, {"tooltip", "x"}}),
            error("resource id " + std::to_string(red) +
                  " is the wrong kind of resource: expected tray, found image"));
}

TEST(TrayModule, MouseEventsAndMenuChoicesReachTheirHandlers) {
  MenuPages pages;
  // The item reports to channel 8 and the tray to channel 7, so a message sent to the wrong
  // handler would show in the final comparison.
  const std::uint32_t item =
      pages.make("MenuItem", {{"id", "open"}, {"text", "Open"}}, "__CHANNEL__:8");
  const std::uint32_t menu = pages.make("Menu", {{"items", {{item, "MenuItem"}}}});
  ASSERT_EQ(pages
                .call("plugin:tray|new", {{"options", {{"id", "t"}, {"menu", {menu, "Menu"}}}},
                                          {"handler", "__CHANNEL__:7"}})
                .status,
            "ok");
  HeadlessTray* tray = tray_with_id(pages.platform, "t");
  ASSERT_NE(tray, nullptr);
  tray->click(MouseButton::kRight, ButtonState::kDown);
  tray->double_click(MouseButton::kMiddle);
  tray->enter();
  // The platform's own entry id is used to choose the item, while the page's channel receives
  // "open", the id the page gave it.
  tray->choose(tray->menu().at(0).id);

  const Json origin = {{"x", 0.0}, {"y", 0.0}};
  const Json rect = {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 0}, {"height", 0}}}};
  // The whole list is compared, so order counts and the menu choice must not appear here as a tray
  // event. A double click reports the state "Up", and entering carries no button fields.
  const std::vector<Json> expected = {
      {{"type", "Click"},
       {"id", "t"},
       {"position", origin},
       {"rect", rect},
       {"button", "Right"},
       {"buttonState", "Down"}},
      {{"type", "DoubleClick"},
       {"id", "t"},
       {"position", origin},
       {"rect", rect},
       {"button", "Middle"},
       {"buttonState", "Up"}},
      {{"type", "Enter"}, {"id", "t"}, {"position", origin}, {"rect", rect}},
  };
  EXPECT_EQ(channel_messages(pages.platform, "main", 7), expected);
  EXPECT_EQ(channel_messages(pages.platform, "main", 8), std::vector<Json>{"open"});
}

}  // namespace
}  // namespace tarnwick::shell
