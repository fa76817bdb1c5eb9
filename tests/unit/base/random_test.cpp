#include "base/random.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tarnwick {
namespace {

TEST(Random, HexHasTwoLowercaseDigitsPerByte) {
  for (std::size_t bytes : {0u, 1u, 3u, 16u, 33u}) {
    const std::string hex = random_hex(bytes);
    EXPECT_EQ(hex.size(), bytes * 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
  }
}

TEST(Random, DrawsDiffer) {
  // Each of these fails by chance with a probability below 2^-60.
  EXPECT_NE(random_hex(16), random_hex(16));
  std::set<std::uint32_t> unsigned_values;
  bool negative = false;
  bool non_negative = false;
  for (int i = 0; i < 64; ++i) {
    unsigned_values.insert(random_u32());
    const std::int32_t value = random_i32();
    (value < 0 ? negative : non_negative) = true;
  }
  EXPECT_GT(unsigned_values.size(), 60u);
  EXPECT_TRUE(negative);
  EXPECT_TRUE(non_negative);
  // Every hex digit shows up in a long draw, so no nibble is stuck.
  const std::string long_hex = random_hex(256);
  EXPECT_EQ(std::set<char>(long_hex.begin(), long_hex.end()).size(), 16u);
}

}  // namespace
}  // namespace tarnwick
