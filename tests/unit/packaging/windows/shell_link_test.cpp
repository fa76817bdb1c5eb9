#include "packaging/windows/shell_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tarnwick::packaging {
namespace {

ShellLinkAttributes installed_link() {
  ShellLinkAttributes attributes;
  attributes.target =
      u"C:\\Users\\\u738b\u5c0f\u660e\\AppData\\Local\\Programs\\Tarnwick\\tarnwick.exe";
  attributes.working_directory =
      u"C:\\Users\\\u738b\u5c0f\u660e\\AppData\\Local\\Programs\\Tarnwick";
  attributes.icon_path = attributes.target;
  attributes.app_id = u"com.tarnwick.desktop";
  attributes.description = u"Tarnwick";
  return attributes;
}

std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

TEST(ShellLink, WhatIsWrittenReadsBack) {
  auto bytes = build_shell_link(installed_link());
  ASSERT_TRUE(bytes) << bytes.error();
  auto facts = read_shell_link(*bytes);
  ASSERT_TRUE(facts) << facts.error();
  EXPECT_EQ(facts->target, installed_link().target);
  EXPECT_EQ(facts->working_directory, installed_link().working_directory);
  EXPECT_EQ(facts->icon_path, installed_link().target);
  EXPECT_EQ(facts->description, u"Tarnwick");
  EXPECT_EQ(facts->app_id, u"com.tarnwick.desktop");
}

// The fixed parts a Windows reader relies on: header size and class id, show-normal, the flags
// for what is present, LinkInfo with the Unicode path, and the property-store block in the
// serialized form (storage size, "1SPS", the format id, one value of type VT_LPWSTR whose
// characters are padded to four bytes, then the two zero terminators and the terminal block).
TEST(ShellLink, LayoutFollowsTheFileFormat) {
  auto bytes = build_shell_link(installed_link());
  ASSERT_TRUE(bytes);
  const std::vector<std::uint8_t>& b = *bytes;
  EXPECT_EQ(u32_at(b, 0), 0x4Cu);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 4, b.begin() + 20),
            (std::vector<std::uint8_t>{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x46}));
  EXPECT_EQ(u32_at(b, 0x14), 0x02u | 0x04u | 0x10u | 0x40u | 0x80u);  // no id list
  EXPECT_EQ(u32_at(b, 0x3C), 1u);                                     // show normal
  EXPECT_EQ(u32_at(b, 0x4C + 4), 0x24u);                              // LinkInfo with Unicode

  ASSERT_EQ(u32_at(b, b.size() - 4), 0u);
  // The property-store block is the last block: find it by its signature.
  std::size_t block = 0;
  for (std::size_t at = 0; at + 8 <= b.size(); ++at) {
    if (u32_at(b, at + 4) == 0xA0000009u)
      block = at;
  }
  ASSERT_NE(block, 0u);
  const std::size_t block_size = u32_at(b, block);
  EXPECT_EQ(block + block_size + 4, b.size());
  const std::size_t storage = block + 8;
  EXPECT_EQ(u32_at(b, storage + 4), 0x53505331u);
  EXPECT_EQ(
      std::vector<std::uint8_t>(b.begin() + storage + 8, b.begin() + storage + 24),
      std::vector<std::uint8_t>(std::begin(kAppUserModelFormat), std::end(kAppUserModelFormat)));
  const std::size_t value = storage + 24;
  const std::size_t text_units = 20 + 1;  // "com.tarnwick.desktop" and its NUL
  EXPECT_EQ(u32_at(b, value), 4 + 4 + 1 + 4 + 4 + (text_units * 2 + 2));  // padded to 4
  EXPECT_EQ(u32_at(b, value + 4), 5u);
  EXPECT_EQ(b[value + 9] | b[value + 10] << 8, 0x1F);
  EXPECT_EQ(u32_at(b, value + 13), text_units);
  EXPECT_EQ(u32_at(b, storage), u32_at(b, value) + 24 + 4);
  EXPECT_EQ(u32_at(b, value + u32_at(b, value)), 0u);      // end of values
  EXPECT_EQ(u32_at(b, value + u32_at(b, value) + 4), 0u);  // end of storages
}

TEST(ShellLink, WithoutOptionalPartsOnlyTheTargetIsWritten) {
  ShellLinkAttributes attributes;
  attributes.target = u"D:\\tarnwick.exe";
  auto bytes = build_shell_link(attributes);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(u32_at(*bytes, 0x14), 0x02u | 0x80u);
  auto facts = read_shell_link(*bytes);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->target, u"D:\\tarnwick.exe");
  EXPECT_TRUE(facts->app_id.empty());
}

TEST(ShellLink, RefusesWhatALinkCannotHold) {
  for (const std::u16string& target :
       {std::u16string(u"tarnwick.exe"), std::u16string(u"\\\\server\\share\\tarnwick.exe"),
        std::u16string(u"C:tarnwick.exe"), std::u16string()}) {
    ShellLinkAttributes attributes;
    attributes.target = target;
    EXPECT_FALSE(build_shell_link(attributes));
  }
  ShellLinkAttributes attributes = installed_link();
  attributes.app_id = std::u16string(u"com.tarnwick\0desktop", 20);
  EXPECT_FALSE(build_shell_link(attributes));
  attributes = installed_link();
  attributes.description = std::u16string(0x10000, u'x');
  EXPECT_FALSE(build_shell_link(attributes));
}

// Every truncation of a good link, and a few corrupted sizes, are refused with a message; none
// reads outside the bytes.
TEST(ShellLink, DamagedFilesAreRefused) {
  auto bytes = build_shell_link(installed_link());
  ASSERT_TRUE(bytes);
  for (std::size_t size = 0; size < bytes->size(); ++size) {
    std::vector<std::uint8_t> cut(bytes->begin(),
                                  bytes->begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(read_shell_link(cut)) << "cut at " << size;
  }
  std::size_t block = 0;
  for (std::size_t at = 0; at + 8 <= bytes->size(); ++at) {
    if (u32_at(*bytes, at + 4) == 0xA0000009u)
      block = at;
  }
  // LinkInfo size, property-store block size, storage size, value size.
  for (std::size_t at : {std::size_t{0x4C}, block, block + 8, block + 32}) {
    std::vector<std::uint8_t> bad = *bytes;
    bad[at + 2] = 0xFF;
    EXPECT_FALSE(read_shell_link(bad)) << "size field at " << at;
  }
}

}  // namespace
}  // namespace tarnwick::packaging
