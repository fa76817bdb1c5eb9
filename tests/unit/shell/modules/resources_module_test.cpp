/*
 * Checks that resource ids belong to the web view that made them, by calling the page commands of
 * two windows, "main" and "mini", against one application. Images serve as the sample resource,
 * because they can be made by a page and then queried by id. Closing goes through the same table
 * that the image commands read, so a closed id must fail in both places.
 */
#include "shell/modules/resources_module.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/arguments.h"
#include "shell/modules/image_resource.h"
#include "shell/resource_table.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;

TEST(ResourcesModule, NoResourceIsHeldSoEveryIdIsUnknown) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close", {{"rid", 3}}),
            error("resource id 3 not found"));
  EXPECT_EQ(
      call_from(platform, *app, "main", "plugin:resources|close"),
      error(bridge::invalid_args_text("rid", "close", bridge::missing_key_reason("close", "rid"))));
}

// A 1 x 1 image made by the web view; its number.
Json new_image(HeadlessPlatform& platform, Application& app, std::string_view webview) {
  // One pixel takes four bytes, so four `rgba` values match a width and height of 1.
  auto made = call_from(platform, app, webview, "plugin:image|new",
                        {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}});
  EXPECT_EQ(made.status, "ok") << made.body.dump();
  return made.body;
}

TEST(ResourcesModule, CloseReleasesAnImageOnceAndOnlyForItsWebView) {
  HeadlessPlatform platform;
  auto app = testing::app_with_two_windows(platform);
  const Json mine = new_image(platform, *app, "main");
  const Json theirs = new_image(platform, *app, "mini");
  const std::string mine_gone = "resource id " + mine.dump() + " not found";

  // Another web view's id gets the same answer as an id that never existed. This attempt comes
  // first so that the size query at the end proves the refused close left the image in place.
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close", {{"rid", theirs}}),
            error("resource id " + theirs.dump() + " not found"));
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close", {{"rid", mine}}),
            ok(nullptr));
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:resources|close", {{"rid", mine}}),
            error(mine_gone));
  EXPECT_EQ(call_from(platform, *app, "main", "plugin:image|size", {{"rid", mine}}),
            error(mine_gone));
  // The other web view's image is still there.
  EXPECT_EQ(call_from(platform, *app, "mini", "plugin:image|size", {{"rid", theirs}}),
            ok({{"width", 1}, {"height", 1}}));
}

TEST(ResourcesModule, AWindowBuiltUnderAnOldLabelStartsWithNone) {
  // What a late worker left under the label of a web view that has gone.
  HeadlessPlatform platform;
  // The entry goes straight into the table under "later" while no window has that label.
  auto app = testing::app_with_two_windows(platform);
  const ResourceId left =
      app->resources().add("later", std::make_shared<ImageResource>(RgbaImage{}));
  config::WindowEntry entry = testing::second_window_entry();
  entry.label = "later";
  ASSERT_TRUE(app->handle().create_window(entry));
  // The id was valid under this label before the window was built, so a failed lookup shows that
  // creation emptied the label's entries.
  EXPECT_EQ(app->resources().get("later", left).error(), resource_not_found_text(left));
}

}  // namespace
}  // namespace tarnwick::shell
