#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9')
    return fail(std::string("not a digit: ") + c);
  return c - '0';
}

TEST(Result, CarriesValueOrErrorText) {
  auto good = parse_digit('7');
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 7);
  EXPECT_EQ(good.error(), "");

  auto bad = parse_digit('x');
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "not a digit: x");
  EXPECT_EQ(bad.value_or(-1), -1);
}

TEST(Result, MovesOnlyValuesAndForwardsErrors) {
  Result<std::unique_ptr<int>> owned = std::make_unique<int>(3);
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 3);

  auto forward = []() -> Result<void> {
    auto inner = parse_digit('?');
    if (!inner)
      return inner.take_error();
    return success();
  };
  auto result = forward();
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "not a digit: ?");
}

}  // namespace
}  // namespace tarnwick
