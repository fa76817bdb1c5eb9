/*
 * Sends menu commands from a page to an application on the headless backend and compares the
 * replies. Entries are created first, each answering a resource id, and later calls name them by a
 * rid and a kind that must agree. The tests cover editing a menu's list of items, reading and
 * changing an entry's properties, and the exact error text for calls that are refused. State lives
 * in the application held by each test's own MenuPages, so the order of calls within a test
 * matters but tests do not affect each other.
 */
#include "shell/modules/menu_module.h"

#include <gtest/gtest.h>

#include "bridge/arguments.h"
#include "unit/shell/modules/menu_test_support.h"

namespace tarnwick::shell {
namespace {

using testing::error;
using testing::Json;
using testing::MenuPages;
using testing::ok;

TEST(MenuModule, EntriesAreMadeListedFoundAndTakenOut) {
  MenuPages pages;
  const std::uint32_t save = pages.make("MenuItem", {{"id", "save"}, {"text", "Save"}});
  const std::uint32_t open = pages.make("MenuItem", {{"id", "open"}, {"text", "Open"}});
  const std::uint32_t wrap = pages.make("Check", {{"id", "wrap"}, {"checked", true}});
  // Items are [rid, kind] pairs. The number in front makes Json read the braces as an array; a
  // pair that starts with a string could turn into an object instead.
  const std::uint32_t file =
      pages.make("Submenu", {{"id", "file"}, {"items", {{save, "MenuItem"}}}});
  const std::uint32_t bar = pages.make("Menu", {{"id", "bar"}, {"items", {{file, "Submenu"}}}});
  const Json file_target = {{"rid", file}, {"kind", "Submenu"}};

  // Takes base by value, so file_target stays unchanged and can be reused for every call; keys in
  // more replace those of the same name.
  auto with = [](Json base, const Json& more) {
    base.update(more);
    return base;
  };
  EXPECT_EQ(pages.call("plugin:menu|prepend", with(file_target, {{"items", {{open, "MenuItem"}}}})),
            ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|append", with(file_target, {{"items", {{wrap, "Check"}}}})),
            ok(nullptr));
  // Position counts from 0. The list is open, save, wrap by now, so inserting at 1 puts a second
  // save between open and the first one. One entry may therefore stand in the same menu twice.
  EXPECT_EQ(pages.call("plugin:menu|insert",
                       with(file_target, {{"items", {{save, "MenuItem"}}}, {"position", 1}})),
            ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|items", file_target), ok({{open, "MenuItem", "open"},
                                                              {save, "MenuItem", "save"},
                                                              {save, "MenuItem", "save"},
                                                              {wrap, "Check", "wrap"}}));
  // The search goes down through submenus: wrap is inside file, not directly in bar, yet asking
  // bar finds it.
  EXPECT_EQ(pages.call("plugin:menu|get", {{"rid", bar}, {"kind", "Menu"}, {"id", "wrap"}}),
            ok({wrap, "Check", "wrap"}));
  EXPECT_EQ(pages.call("plugin:menu|get", {{"rid", bar}, {"kind", "Menu"}, {"id", "bar"}}),
            ok(nullptr));  // only entries below the menu

  // Removing by entry takes out a single occurrence, although save is listed twice. What remains
  // is open, save, wrap.
  EXPECT_EQ(pages.call("plugin:menu|remove", with(file_target, {{"item", {save, "MenuItem"}}})),
            ok(nullptr));
  // Removing by position answers the entry taken out. Position 2 is wrap, the last of three.
  EXPECT_EQ(pages.call("plugin:menu|remove_at", with(file_target, {{"position", 2}})),
            ok({wrap, "Check", "wrap"}));
  // The same position now lies past the end of a two-entry list. That is answered with null rather
  // than an error, and the list stays as it was.
  EXPECT_EQ(pages.call("plugin:menu|remove_at", with(file_target, {{"position", 2}})), ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|items", file_target),
            ok({{open, "MenuItem", "open"}, {save, "MenuItem", "save"}}));
}

TEST(MenuModule, PropertiesAreReadAndChangedForTheKindsThatHaveThem) {
  MenuPages pages;
  const std::uint32_t item = pages.make("MenuItem", {{"text", "Save"}, {"enabled", false}});
  // Made without options, so the checked state read further down is the default, false.
  const std::uint32_t check = pages.make("Check", Json::object());
  // No text is given either; the label "Select All" comes from the predefined kind itself.
  const std::uint32_t copy = pages.make("Predefined", {{"item", "SelectAll"}});
  const Json item_target = {{"rid", item}, {"kind", "MenuItem"}};
  auto with = [](Json base, const Json& more) {
    base.update(more);
    return base;
  };
  EXPECT_EQ(pages.call("plugin:menu|text", item_target), ok("Save"));
  EXPECT_EQ(pages.call("plugin:menu|is_enabled", item_target), ok(false));
  EXPECT_EQ(pages.call("plugin:menu|set_text", with(item_target, {{"text", "Keep"}})), ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|text", item_target), ok("Keep"));
  EXPECT_EQ(pages.call("plugin:menu|text", {{"rid", copy}, {"kind", "Predefined"}}),
            ok("Select All"));
  const Json check_target = {{"rid", check}, {"kind", "Check"}};
  EXPECT_EQ(pages.call("plugin:menu|is_checked", check_target), ok(false));
  EXPECT_EQ(pages.call("plugin:menu|set_checked", with(check_target, {{"checked", true}})),
            ok(nullptr));
  EXPECT_EQ(pages.call("plugin:menu|is_checked", check_target), ok(true));
  // A null accelerator is an accepted value, not a missing or badly typed argument.
  EXPECT_EQ(
      pages.call("plugin:menu|set_accelerator", with(item_target, {{"accelerator", nullptr}})),
      ok(nullptr));
  // The entry exists and the kind matches its rid, so this refusal comes from the command itself:
  // a plain item has no checked state.
  EXPECT_EQ(pages.call("plugin:menu|set_checked", with(item_target, {{"checked", true}})),
            error("command set_checked does not apply to a MenuItem"));
}

TEST(MenuModule, BadReferencesAndShapesAreRefused) {
  MenuPages pages;
  const std::uint32_t item = pages.make("MenuItem", {{"id", "save"}});
  const std::uint32_t menu = pages.make("Menu", {{"id", "bar"}});
  const std::uint32_t outer = pages.make("Submenu", {{"id", "outer"}});
  const std::uint32_t inner = pages.make("Submenu", {{"id", "inner"}});
  // Made by the page in "mini". Resource ids are looked up per web view, so a call from "main"
  // must get "not found" for it, even though the entry exists.
  const std::uint32_t foreign = pages.make("MenuItem", Json::object(), nullptr, "mini");
  const std::uint32_t image = pages.image(9);
  // Puts inner under outer before the table runs; without this link, adding outer to inner would
  // not close a loop and the indirect self-nesting row would test nothing.
  ASSERT_EQ(pages.call("plugin:menu|append",
                       {{"rid", outer}, {"kind", "Submenu"}, {"items", {{inner, "Submenu"}}}}),
            ok(nullptr));
  auto append = [&](std::uint32_t rid, std::string_view kind, const Json& items) {
    return pages.call("plugin:menu|append",
                      {{"rid", rid}, {"kind", std::string(kind)}, {"items", items}});
  };
  const std::string rid_text = std::to_string(item);
  struct Case {
    std::string_view what;
    testing::PageReply reply;
    std::string expected;
  };
  // The calls run while this array is being filled, top to bottom, and the loop below only
  // compares the stored replies. A row that changed a menu would therefore affect the rows after
  // it. The rows with an empty item list show that the target is checked even when there is
  // nothing to add.
  const Case cases[] = {
      {"kind mismatch", append(item, "Menu", Json::array()),
       "resource id " + rid_text + " is a MenuItem, not a Menu"},
      {"unknown kind", append(menu, "Toolbar", Json::array()), "unknown menu kind `Toolbar`"},
      {"another page's entry", append(menu, "Menu", {{foreign, "MenuItem"}}),
       "resource id " + std::to_string(foreign) + " not found"},
      {"an image as an item", append(menu, "Menu", {{image, "MenuItem"}}),
       "resource id " + std::to_string(image) +
           " is the wrong kind of resource: expected menu, found image"},
      {"not a pair", append(menu, "Menu", {item}),
       bridge::invalid_args_text("items", "append",
                                 "expected a [rid, kind] pair, found " + std::to_string(item))},
      {"items into an item", append(item, "MenuItem", Json::array()),
       "command append does not apply to a MenuItem"},
      {"a menu into a menu", append(menu, "Menu", {{menu, "Menu"}}),
       "a Menu cannot be an item of another menu"},
      {"a submenu into itself", append(outer, "Submenu", {{outer, "Submenu"}}),
       "cannot put submenu `outer` inside itself"},
      {"a submenu into its child", append(inner, "Submenu", {{outer, "Submenu"}}),
       "cannot put submenu `outer` inside itself"},
      {"removing what is not there",
       pages.call("plugin:menu|remove",
                  {{"rid", menu}, {"kind", "Menu"}, {"item", {item, "MenuItem"}}}),
       "item `save` is not in menu `bar`"},
      {"a bad accelerator",
       pages.call("plugin:menu|new",
                  {{"kind", "MenuItem"}, {"options", {{"accelerator", "Ctrl+"}}}}),
       "invalid accelerator `Ctrl+`: it ends with '+' but names no key"},
      {"an unknown predefined item",
       pages.call("plugin:menu|new", {{"kind", "Predefined"}, {"options", {{"item", "Print"}}}}),
       "unknown predefined menu item \"Print\""},
      {"a bad option type",
       pages.call("plugin:menu|new", {{"kind", "MenuItem"}, {"options", {{"enabled", "yes"}}}}),
       bridge::invalid_args_text("options", "new",
                                 "field `enabled`: invalid type: string, expected a boolean")},
  };
  // The first column is printed on failure, since the reply alone does not tell which row produced
  // it.
  for (const Case& c : cases) {
    EXPECT_EQ(c.reply, error(c.expected)) << c.what;
  }
  EXPECT_EQ(pages.call("plugin:menu|items", {{"rid", outer}, {"kind", "Submenu"}}),
            ok({{inner, "Submenu", "inner"}}));  // nothing was added by the refused calls
}

}  // namespace
}  // namespace tarnwick::shell
