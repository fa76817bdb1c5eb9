/*
 * Reads image files through a folder filter and checks which paths get through. A fixture lays out
 * a resource folder, a data folder and a file outside both, plus links that stay inside or lead
 * out. Each row of the main table expects either the file's content or an exact error text. The
 * last test takes the resource folder away to show that the data folder works without it.
 */
#include "shell/modules/image_file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

namespace fs = std::filesystem;

// A resource folder and a data folder in a fresh temporary folder, with a file outside both.
class ImageFileAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's own name is part of the folder name, so tests of this fixture do not share files.
    m_root = fs::temp_directory_path() /
             ("tarnwick-image-files-" +
              std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same name can come up again in a later run, so leftovers of an aborted one are cleared
    // first; creating an existing link would throw.
    fs::remove_all(m_root);
    fs::create_directories(m_root / "app" / "icons");
    fs::create_directories(m_root / "data" / "com.example");
    fs::create_directories(m_root / "outside");
    write(m_root / "app" / "icons" / "mark.png", "resource");
    write(m_root / "data" / "com.example" / "saved.png", "data");
    write(m_root / "outside" / "secret.png", "secret");
    // One byte more than the limit of 64 that the tests pass to read_image_file.
    write(m_root / "app" / "big.png", std::string(65, 'x'));
    fs::create_symlink(m_root / "outside" / "secret.png", m_root / "app" / "escape.png");
    fs::create_directory_symlink(m_root / "outside", m_root / "app" / "linked");
    fs::create_symlink(m_root / "app" / "icons" / "mark.png", m_root / "app" / "alias.png");
    m_folders.resource = (m_root / "app").string();
    // The second data folder does not exist; a missing entry must not spoil the lookup in the
    // others.
    m_folders.data = {(m_root / "data" / "com.example").string(), (m_root / "nowhere").string()};
  }
  // remove_all deletes links themselves and does not follow them.
  void TearDown() override { fs::remove_all(m_root); }

  static void write(const fs::path& path, const std::string& content) {
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // any test reads it.
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string under_root(const std::string& relative) const { return (m_root / relative).string(); }

  fs::path m_root;
  ImageFolders m_folders;
};

std::string not_allowed(const std::string& path) {
  return "reading `" + path +
         "` is not allowed: images are read only from the application's resource and data "
         "folders";
}

TEST_F(ImageFileAccess, OnlyFilesOfTheApplicationsFoldersAreRead) {
  struct Case {
    std::string path;
    std::string content;  // expected content, or
    std::string error;    // expected failure
  };
  // Starts with the resource folder as text but leaves it through "..", so comparing the
  // unresolved prefix would wrongly accept it.
  const std::string escaping = under_root("app/../outside/secret.png");
  // Links are judged by their target: alias.png stays inside and is read, escape.png and linked/
  // lead out and are refused. The resource folder itself and the parent of the data folder are
  // refused too, whereas a folder inside, such as icons, passes the filter and fails only as not a
  // regular file.
  const std::vector<Case> cases = {
      {under_root("app/icons/mark.png"), "resource", ""},
      {"icons/mark.png", "resource", ""},
      {"./icons/../icons/mark.png", "resource", ""},
      {under_root("data/com.example/saved.png"), "data", ""},
      {under_root("app/alias.png"), "resource", ""},
      {escaping, "", not_allowed(escaping)},
      {"../outside/secret.png", "", not_allowed("../outside/secret.png")},
      {"escape.png", "", not_allowed("escape.png")},
      {"linked/secret.png", "", not_allowed("linked/secret.png")},
      {"/etc/passwd", "", not_allowed("/etc/passwd")},
      {under_root("data"), "", not_allowed(under_root("data"))},
      {under_root("app"), "", not_allowed(under_root("app"))},
      {"", "", not_allowed("")},
      {"icons", "", "image file `icons` is not a regular file"},
      {"icons/missing.png", "", "image file `icons/missing.png` was not found"},
      {"big.png", "", "image file `big.png` is too large: 65 bytes, at most 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto content = read_image_file(c.path, m_folders, 64);
    // An empty error text marks a row that must succeed.
    if (c.error.empty()) {
      ASSERT_TRUE(content) << content.error();
      EXPECT_EQ(std::string(content->begin(), content->end()), c.content);
    } else {
      EXPECT_EQ(content.error(), c.error);
    }
  }
}

TEST_F(ImageFileAccess, WithoutAKnownResourceFolderRelativePathsAreRefused) {
  // Relative paths are resolved against the resource folder, so without one they have no base;
  // absolute paths into the data folder still work.
  m_folders.resource.reset();
  EXPECT_EQ(read_image_file("icons/mark.png", m_folders, 64).error(),
            not_allowed("icons/mark.png"));
  EXPECT_TRUE(read_image_file(under_root("data/com.example/saved.png"), m_folders, 64));
}

}  // namespace
}  // namespace tarnwick::shell
