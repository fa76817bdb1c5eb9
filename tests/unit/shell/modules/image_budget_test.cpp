/*
 * Checks that a byte budget shared by images counts what they hold and refuses what would pass its
 * capacity.
 */
#include "shell/modules/image_budget.h"

#include <gtest/gtest.h>

#include "shell/modules/image_resource.h"

namespace tarnwick::shell {
namespace {

TEST(ImageBudget, ImagesTakeTheirBytesUntilTheyGo) {
  auto budget = std::make_shared<ImageBudget>(100);
  auto first = budget->reserve(60);
  ASSERT_TRUE(first);
  // The image takes over the lease, so the 60 bytes stay counted for as long as the image lives.
  auto image = std::make_shared<ImageResource>(RgbaImage{}, std::move(first).value());

  // 60 + 41 = 101 is one byte too many, while 40 fills the budget exactly.
  EXPECT_EQ(budget->reserve(41).error(),
            "the images held by pages take 60 bytes; 41 more would pass the 100 allowed; release "
            "some with plugin:resources|close");
  auto rest = budget->reserve(40);
  ASSERT_TRUE(rest);
  EXPECT_EQ(budget->used(), 100u);
  EXPECT_FALSE(budget->reserve(1));

  image.reset();  // closed: its bytes come back
  EXPECT_EQ(budget->used(), 40u);
  EXPECT_TRUE(budget->reserve(60));
  EXPECT_EQ(budget->used(), 40u);  // that lease was dropped at once
}

TEST(ImageBudget, AReservationPastTheCapacityNeverWrapsAround) {
  auto budget = std::make_shared<ImageBudget>(100);
  auto held = budget->reserve(10);
  ASSERT_TRUE(held);
  // With 10 bytes held, a plain 64-bit sum would wrap to 9 here and to 4 in the next call, both
  // seemingly within 100.
  EXPECT_FALSE(budget->reserve(UINT64_MAX));
  EXPECT_FALSE(budget->reserve(UINT64_MAX - 5));
  EXPECT_EQ(budget->used(), 10u);
}

}  // namespace
}  // namespace tarnwick::shell
