// Where the gtk backend keeps the files it shows by path: a fresh private folder, never one that
// someone else made, owns or points to.
#include "platform/gtk/gtk_runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace tarnwick::gtk {
namespace {

namespace fs = std::filesystem;

// Each test works in a private folder of its own (mkdtemp), removed with everything in it when
// the test ends, so runs neither meet each other's folders nor leave any behind.
class GtkRuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (fs::path(::testing::TempDir()) / "tarnwick-runtime-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    m_root = pattern;
  }
  void TearDown() override {
    if (m_root.empty())
      return;
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  // A folder for one part of the test, open to its owner only.
  fs::path scratch(const std::string& name) const {
    const fs::path folder = m_root / name;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    return folder;
  }
  const fs::path& root() const { return m_root; }

 private:
  fs::path m_root;
};

bool inside(const fs::path& path, const fs::path& folder) {
  return path.parent_path() == folder;
}

struct Mode {
  mode_t bits;
  uid_t owner;
};

Mode mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return {static_cast<mode_t>(info.st_mode & 07777), info.st_uid};
}

TEST_F(GtkRuntimeFolder, APrivateRuntimeDirHoldsAFreshFolderOfOurs) {
  const fs::path runtime = scratch("private");
  const fs::path temp = scratch("private-temp");
  RuntimeFolder first(runtime.string(), temp.string());
  RuntimeFolder second(runtime.string(), temp.string());
  auto a = first.path();
  auto b = second.path();
  ASSERT_TRUE(a) << a.error();
  ASSERT_TRUE(b) << b.error();
  EXPECT_TRUE(inside(*a, runtime)) << *a;
  EXPECT_NE(*a, *b) << "every run gets a name of its own";
  EXPECT_EQ(mode_of(*a).bits, 0700u);
  EXPECT_EQ(mode_of(*a).owner, geteuid());
  EXPECT_EQ(fs::path(*a).filename().string().rfind("tarnwick-", 0), 0u);

  auto file = first.write_png("icon-1", RgbaImage{{1, 2, 3, 255}, 1, 1});
  ASSERT_TRUE(file) << file.error();
  EXPECT_TRUE(inside(*file, *a));
  first.remove();
  EXPECT_FALSE(fs::exists(*a));
  first.remove();  // twice is harmless
}

// A runtime dir that is not plainly ours is passed over for the temporary folder.
TEST_F(GtkRuntimeFolder, ARuntimeDirThatIsNotPrivateIsNotUsed) {
  const fs::path target = scratch("target");
  const fs::path link = root() / "link";
  fs::create_directory_symlink(target, link);
  const fs::path shared = scratch("shared");
  fs::permissions(shared, fs::perms::all, fs::perm_options::replace);
  const fs::path foreign = scratch("foreign");
  // Owned by someone else: made so when we may, else the root folder (not ours unless root).
  std::string foreign_dir = "/";
  if (geteuid() == 0 && chown(foreign.c_str(), 65534, 65534) == 0)
    foreign_dir = foreign.string();

  struct Case {
    const char* what;
    std::optional<std::string> runtime_dir;
  };
  const Case cases[] = {
      {"unset", std::nullopt},
      {"empty", std::string()},
      {"relative", std::string("run/user")},
      {"missing", (root() / "missing").string()},
      {"a symbolic link to a private folder", link.string()},
      {"writable by others", shared.string()},
      {"owned by someone else", foreign_dir},
  };
  const fs::path temp = scratch("fallback");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeFolder folder(c.runtime_dir, temp.string());
    auto path = folder.path();
    ASSERT_TRUE(path) << path.error();
    EXPECT_TRUE(inside(*path, temp)) << *path;
    EXPECT_EQ(mode_of(*path).bits, 0700u);
  }
  EXPECT_TRUE(fs::is_empty(target)) << "nothing was made through the link";
  EXPECT_TRUE(fs::is_empty(shared));
}

TEST_F(GtkRuntimeFolder, PrivateMeansOursAndClosedToOthers) {
  const fs::path mine = scratch("mine");
  EXPECT_TRUE(is_private_folder(mine.string()));
  fs::permissions(mine, fs::perms::group_write, fs::perm_options::add);
  EXPECT_FALSE(is_private_folder(mine.string()));
  EXPECT_FALSE(is_private_folder(""));
  EXPECT_FALSE(is_private_folder("relative"));
  if (geteuid() != 0) {
    EXPECT_FALSE(is_private_folder("/"));
  }
}

}  // namespace
}  // namespace tarnwick::gtk
