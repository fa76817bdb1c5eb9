#include "shell/modules/bundle_marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/random.h"

namespace tarnwick::shell {
namespace {

namespace fs = std::filesystem;

// Pads the word with NUL bytes to the full field size. A word longer than the field would be cut,
// so the table words have to fit.
std::string field(std::string_view word) {
  std::string text(word);
  text.resize(kBundleKindFieldSize, '\0');
  return text;
}

// Bytes as an executable holds them: code around one marker, as compiled.
std::string image_with_marker(std::string_view word = "unstamped") {
  return std::string(
             "\x7f"
             "ELF code before\0",
             16) +
         bundle_marker_prefix() + field(word) + std::string("\0code after", 11);
}

std::vector<std::uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opening at the end makes tellg() the file size, so the buffer is allocated once; the position
  // must go back to 0 before reading.
  std::string content(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  return content;
}

TEST(BundleMarker, ThisExecutableWasNeverStamped) {
  EXPECT_EQ(bundle_kind(), std::nullopt);
  EXPECT_FALSE(bundle_marker_prefix().empty());
}

TEST(BundleMarker, FieldsNameOnlyKnownKinds) {
  struct Case {
    std::string field;
    std::optional<std::string> kind;
  };
  const Case cases[] = {
      {field("nsis"), "nsis"},         {field("msi"), "msi"},
      {field("deb"), "deb"},           {field("rpm"), "rpm"},
      {field("appimage"), "appimage"}, {field("unstamped"), std::nullopt},
      {field("NSIS"), std::nullopt},   {field(""), std::nullopt},
      {field("nsisx"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.c_str());
    EXPECT_EQ(bundle_kind_from_field(c.field), c.kind);
  }
}

TEST(BundleMarker, StampingWritesTheKindIntoTheOneMarker) {
  struct Case {
    const char* name;
    std::string image;
    std::string kind;
    std::optional<std::string> expected;  // the image afterwards, or nothing for a failure
  };
  const std::string prefix = bundle_marker_prefix();
  // "cut short" ends four bytes into the field: 16 bytes of code, the prefix, then "unst". With
  // two markers the target would be ambiguous, so stamping refuses instead of picking one.
  const Case cases[] = {
      {"first stamp", image_with_marker(), "nsis", image_with_marker("nsis")},
      {"stamped again", image_with_marker("nsis"), "appimage", image_with_marker("appimage")},
      // The prefix alone, as a text elsewhere in the file, is not a marker.
      {"prefix text beside the marker", prefix + std::string(1, '\0') + "x" + image_with_marker(),
       "msi", prefix + std::string(1, '\0') + "x" + image_with_marker("msi")},
      {"unknown kind", image_with_marker(), "zip", std::nullopt},
      {"no marker", std::string(64, 'x'), "nsis", std::nullopt},
      {"cut short", image_with_marker().substr(0, 16 + prefix.size() + 4), "nsis", std::nullopt},
      {"two markers", image_with_marker() + image_with_marker(), "nsis", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> image = bytes(c.image);
    auto stamped = stamp_bundle_kind(image, c.kind);
    EXPECT_EQ(stamped.ok(), c.expected.has_value()) << stamped.error();
    EXPECT_EQ(image, bytes(c.expected.value_or(c.image)));  // a failure changes nothing
  }
}

TEST(BundleMarker, StampsACopyOfThisTestExecutable) {
  std::error_code missing;
  const fs::path self = fs::read_symlink("/proc/self/exe", missing);
  if (missing)
    GTEST_SKIP() << "the system does not name the running executable";
  const fs::path copy = fs::temp_directory_path() / ("tarnwick-stamp-" + random_hex(8));
  fs::copy_file(self, copy, fs::copy_options::overwrite_existing);

  ASSERT_TRUE(stamp_bundle_kind_file(copy.string(), "nsis"));

  const std::string before = read_file(self);
  const std::string after = read_file(copy);
  fs::remove(copy);
  ASSERT_EQ(before.size(), after.size());
  const std::size_t marker = after.find(bundle_marker_prefix());
  ASSERT_NE(marker, std::string::npos);
  const std::size_t at = marker + bundle_marker_prefix().size();
  EXPECT_EQ(after.substr(at, kBundleKindFieldSize), field("nsis"));
  EXPECT_EQ(bundle_kind_from_field(after.substr(at, kBundleKindFieldSize)), "nsis");
  // Nothing but the kind field changed.
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at + kBundleKindFieldSize), before.substr(at + kBundleKindFieldSize));
}

TEST(BundleMarker, AFileThatCannotBeReadIsReported) {
  auto stamped = stamp_bundle_kind_file("/nonexistent/tarnwick.exe", "nsis");
  ASSERT_FALSE(stamped);
  EXPECT_EQ(stamped.error(), "cannot read /nonexistent/tarnwick.exe");
}

}  // namespace
}  // namespace tarnwick::shell
