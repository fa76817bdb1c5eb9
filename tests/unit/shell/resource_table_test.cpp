#include "shell/resource_table.h"

#include <gtest/gtest.h>

namespace tarnwick::shell {
namespace {

// A typed lookup needs both forms of the kind: the static one names what is wanted, the virtual
// one tells what was found.
struct Picture : Resource {
  static constexpr std::string_view kKind = "image";
  std::string_view kind() const override { return kKind; }
};
struct Note : Resource {
  static constexpr std::string_view kKind = "note";
  std::string_view kind() const override { return kKind; }
};

TEST(ResourceTable, NumbersBelongToTheirWebViewAndAreNeverReused) {
  ResourceTable table;
  const ResourceId first = table.add("main", std::make_shared<Picture>());
  const ResourceId second = table.add("mini", std::make_shared<Picture>());
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);

  EXPECT_TRUE(table.get("main", first));
  // Another web view's number gets the same error as an unknown one, so the caller cannot tell
  // that it exists.
  EXPECT_EQ(table.get("mini", first).error(), "resource id 1 not found");
  EXPECT_EQ(table.close("mini", first).error(), "resource id 1 not found");

  EXPECT_TRUE(table.close("main", first));
  EXPECT_EQ(table.close("main", first).error(), "resource id 1 not found");
  // Number 1 is free again by now, yet the next one is 3, so a stale number can never reach a
  // newer resource.
  EXPECT_EQ(table.add("main", std::make_shared<Picture>()), 3u);
}

TEST(ResourceTable, TypedLookupNamesTheWantedKind) {
  ResourceTable table;
  const ResourceId rid = table.add("main", std::make_shared<Note>());
  EXPECT_TRUE(table.get_as<Note>("main", rid));
  EXPECT_EQ(table.get_as<Picture>("main", rid).error(),
            "resource id 1 is the wrong kind of resource: expected image, found note");
  EXPECT_EQ(table.get_as<Picture>("main", 9).error(), "resource id 9 not found");
}

TEST(ResourceTable, AResourceInUseOutlivesItsClosing) {
  ResourceTable table;
  const ResourceId rid = table.add("main", std::make_shared<Picture>());
  auto held = table.get_as<Picture>("main", rid);
  ASSERT_TRUE(held);
  // A weak pointer watches the resource without keeping it alive; a shared one here would defeat
  // the last check.
  std::weak_ptr<Picture> watch = *held;
  EXPECT_TRUE(table.close("main", rid));
  EXPECT_FALSE(watch.expired());
  // Overwriting the result with an error releases the last shared pointer.
  held = fail("dropped");
  EXPECT_TRUE(watch.expired());
}

TEST(ResourceTable, ClosingAWebViewDropsOnlyItsResources) {
  ResourceTable table;
  table.add("main", std::make_shared<Picture>());
  const ResourceId kept = table.add("mini", std::make_shared<Picture>());
  table.add("main", std::make_shared<Note>());
  table.close_all("main");
  EXPECT_EQ(table.size(), 1u);
  EXPECT_TRUE(table.get("mini", kept));
  table.clear();
  EXPECT_EQ(table.size(), 0u);
}

}  // namespace
}  // namespace tarnwick::shell
