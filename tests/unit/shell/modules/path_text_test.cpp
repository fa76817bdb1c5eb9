#include "shell/modules/path_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

constexpr PathStyle kWin = PathStyle::kWindows;
constexpr PathStyle kPosix = PathStyle::kPosix;

std::string style_name(PathStyle style) {
  return style == kWin ? "windows" : "posix";
}

TEST(PathText, NormalizeFoldsDotsSeparatorsAndParentSteps) {
  struct Case {
    PathStyle style;
    std::string path;
    std::string normalized;
    bool absolute;
  };
  // In "/a//b/./c/../d/" the empty and `.` segments vanish, `..` cancels `c` and the last slash
  // goes, leaving "/a/b/d". A `..` with nothing to cancel stays in a relative path ("a/../../b"
  // gives "../b") but disappears at a root ("/../x" gives "/x"). On Windows, a drive without a
  // separator ("C:relative") and a leading separator without a drive ("\rooted") both count as not
  // absolute.
  const Case cases[] = {
      {kPosix, "/a//b/./c/../d/", "/a/b/d", true},
      {kPosix, "a/../../b", "../b", false},
      {kPosix, "/../x", "/x", true},
      {kPosix, "", ".", false},
      {kPosix, "./", ".", false},
      {kPosix, "a\\b", "a\\b", false},
      {kWin, "C:/Users/me/../you\\.\\file.txt", "C:\\Users\\you\\file.txt", true},
      {kWin, "c:\\..\\x", "c:\\x", true},
      {kWin, "C:relative\\x", "C:relative\\x", false},
      {kWin, "\\rooted\\only", "\\rooted\\only", false},
      {kWin, "//server/share/dir/../f", "\\\\server\\share\\f", true},
      {kWin, "a/b/../../..", "..", false},
      {kWin, "/x", "\\x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(style_name(c.style) + " " + c.path);
    EXPECT_EQ(normalize_path(c.style, c.path), c.normalized);
    EXPECT_EQ(is_absolute_path(c.style, c.path), c.absolute);
  }
}

TEST(PathText, JoinStartsOverAtAbsolutePartsAndResolveStartsAtTheCurrentDirectory) {
  struct Case {
    PathStyle style;
    std::vector<std::string> parts;
    std::string joined;
  };
  // An absolute part discards what came before it, and an empty part adds nothing. "\root" on
  // Windows replaces the folders but keeps the drive, so "C:\data" becomes "C:\root". Surplus
  // parent steps stop at "C:\".
  const Case cases[] = {
      {kPosix, {"/usr", "lib", "../share", "x.txt"}, "/usr/share/x.txt"},
      {kPosix, {"a", "/etc", "passwd"}, "/etc/passwd"},
      {kPosix, {"a", "", "b"}, "a/b"},
      {kPosix, {}, "."},
      {kWin, {"C:\\data", "logs", "today.log"}, "C:\\data\\logs\\today.log"},
      {kWin, {"C:\\data", "D:\\other", "x"}, "D:\\other\\x"},
      {kWin, {"C:\\data", "\\root", "x"}, "C:\\root\\x"},
      {kWin, {"C:\\data", "..\\..\\.."}, "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(style_name(c.style) + " " + ::testing::PrintToString(c.parts));
    EXPECT_EQ(join_paths(c.style, c.parts), c.joined);
  }
  // The second argument acts as a first part: `..` cancels "docs" and leaves "/home/me", while
  // "/tmp" in the next call replaces it altogether.
  EXPECT_EQ(resolve_paths(kPosix, "/home/me", {"docs", "../notes.txt"}), "/home/me/notes.txt");
  EXPECT_EQ(resolve_paths(kPosix, "/home/me", {"/tmp", "x"}), "/tmp/x");
  EXPECT_EQ(resolve_paths(kWin, "C:\\work", {"a"}), "C:\\work\\a");
}

TEST(PathText, PartsOfAPathOrTheReasonThereAreNone) {
  struct Case {
    PathStyle style;
    std::string path;
    std::optional<std::string> parent;
    std::optional<std::string> extension;
    std::optional<std::string> base;
  };
  // An empty extension differs from a missing one: "file." has the extension "", whereas "notes"
  // and ".profile" have none, since a leading dot starts a name. "a/.." still has the parent "a",
  // but `..` is no file name.
  const Case cases[] = {
      {kPosix, "/a/b/report.tar.gz", "/a/b", "gz", "report.tar.gz"},
      {kPosix, "/a/b/", "/a", std::nullopt, "b"},
      {kPosix, "notes", ".", std::nullopt, "notes"},
      {kPosix, "/home/me/.profile", "/home/me", std::nullopt, ".profile"},
      {kPosix, "/", std::nullopt, std::nullopt, std::nullopt},
      {kPosix, "", std::nullopt, std::nullopt, std::nullopt},
      {kPosix, "a/..", "a", std::nullopt, std::nullopt},
      {kPosix, "file.", ".", "", "file."},
      {kWin, "C:\\Users\\me\\photo.JPG", "C:\\Users\\me", "JPG", "photo.JPG"},
      {kWin, "C:/x", "C:\\", std::nullopt, "x"},
      {kWin, "C:\\", std::nullopt, std::nullopt, std::nullopt},
      {kWin, "\\\\server\\share", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(style_name(c.style) + " " + c.path);
    auto parent = parent_path(c.style, c.path);
    // A failure is turned into an empty optional, so one comparison covers both outcomes; the
    // message is then checked just for the failing rows.
    EXPECT_EQ(parent.ok() ? std::optional(*parent) : std::nullopt, c.parent);
    if (!parent) {
      EXPECT_EQ(parent.error(), "the path has no parent directory");
    }
    auto extension = path_extension(c.style, c.path);
    EXPECT_EQ(extension.ok() ? std::optional(*extension) : std::nullopt, c.extension);
    if (!extension) {
      EXPECT_EQ(extension.error(), "the path has no extension");
    }
    auto base = path_base_name(c.style, c.path, std::nullopt);
    EXPECT_EQ(base.ok() ? std::optional(*base) : std::nullopt, c.base);
    if (!base) {
      EXPECT_EQ(base.error(), "the path has no file name");
    }
  }
}

TEST(PathText, BaseNameDropsAMatchingSuffixOnly) {
  struct Case {
    std::string path;
    std::string suffix;
    std::string base;
  };
  // The suffix is compared as plain text, not as an extension: "conf" leaves "app." with its dot.
  const Case cases[] = {
      {"/etc/app.conf", ".conf", "app"},
      {"/etc/app.conf", "conf", "app."},
      {"/etc/app.conf", ".txt", "app.conf"},
      {"/etc/.conf", ".conf", ".conf"},  // nothing would be left
      {"/etc/app.conf", "", "app.conf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.suffix);
    auto base = path_base_name(kPosix, c.path, c.suffix);
    ASSERT_TRUE(base) << base.error();
    EXPECT_EQ(*base, c.base);
  }
}

}  // namespace
}  // namespace tarnwick::shell
