#include "shell/modules/path_module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bridge/arguments.h"
#include "unit/shell/modules/module_test_support.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;
using headless::HeadlessPlatform;
using testing::call_from;
using testing::error;
using testing::ok;
using testing::PageReply;

struct Case {
  const char* command;
  Json payload;
  PageReply expected;
};

// The caller must have set folders and system name on the platform already, because the
// application is built here. One application serves all rows.
void expect_answers(HeadlessPlatform& platform, const std::vector<Case>& cases) {
  auto app = testing::app_with_two_windows(platform);
  for (const Case& c : cases) {
    // Adds the command and payload to any failure in this row, including one reported inside
    // call_from.
    SCOPED_TRACE(std::string(c.command) + " " + c.payload.dump());
    EXPECT_EQ(call_from(platform, *app, "main", std::string("plugin:path|") + c.command, c.payload),
              c.expected);
  }
}

TEST(PathModule, BaseDirectoriesOfAWindowsUser) {
  HeadlessPlatform platform;
  auto& system = platform.system();
  system.set_local_data_folder("C:\\Users\\me\\AppData\\Local");
  system.set_known_folder(KnownFolder::kData, "C:\\Users\\me\\AppData\\Roaming");
  system.set_known_folder(KnownFolder::kHome, "C:/Users/me");
  system.set_executable_path("C:\\Program Files\\Tarnwick\\tarnwick.exe");
  const std::string roaming_app = "C:\\Users\\me\\AppData\\Roaming\\com.tarnwick.desktop";
  const std::string local_app = "C:\\Users\\me\\AppData\\Local\\com.tarnwick.desktop";
  expect_answers(
      platform, {
                    {"resolve_directory", {{"directory", 14}}, ok(roaming_app)},
                    {"resolve_directory",
                     {{"directory", 15}, {"path", "cache\\db"}},
                     ok(local_app + "\\cache\\db")},
                    {"resolve_directory", {{"directory", 17}}, ok(local_app + "\\logs")},
                    {"resolve_directory",
                     {{"directory", 5}, {"path", ""}},
                     ok("C:\\Users\\me\\AppData\\Local")},
                    {"resolve_directory", {{"directory", 21}}, ok("C:\\Users\\me")},
                    {"resolve_directory", {{"directory", 11}}, ok("C:\\Program Files\\Tarnwick")},
                    {"resolve_directory",
                     {{"directory", 20}},
                     error("the font directory is not known on this system")},
                    {"resolve_directory", {{"directory", 0}}, error("unknown base directory 0")},
                    {"resolve_directory", {{"directory", 24}}, error("unknown base directory 24")},
                    {"resolve_directory", Json::object(),
                     error(bridge::invalid_args_text(
                         "directory", "resolve_directory",
                         bridge::missing_key_reason("resolve_directory", "directory")))},
                    {"join", {{"paths", {"C:\\a", "b/../c", "d.txt"}}}, ok("C:\\a\\c\\d.txt")},
                    {"resolve", {{"paths", {"D:\\x", "y"}}}, ok("D:\\x\\y")},
                    {"normalize", {{"path", "C:/a/./b/.."}}, ok("C:\\a")},
                    {"dirname", {{"path", "C:\\a\\b.txt"}}, ok("C:\\a")},
                    {"dirname", {{"path", "C:\\"}}, error("the path has no parent directory")},
                    {"extname", {{"path", "C:\\a\\b.txt"}}, ok("txt")},
                    {"basename", {{"path", "C:\\a\\b.txt"}, {"ext", ".txt"}}, ok("b")},
                    {"basename", {{"path", "C:\\a\\b.txt"}}, ok("b.txt")},
                    {"is_absolute", {{"path", "C:\\a"}}, ok(true)},
                    {"is_absolute", {{"path", "/a"}}, ok(false)},
                    {"join",
                     {{"paths", "C:\\a"}},
                     error(bridge::invalid_args_text(
                         "paths", "join", bridge::wrong_type_reason(Json("C:\\a"), "a sequence")))},
                    {"normalize", Json::object(),
                     error(bridge::invalid_args_text(
                         "path", "normalize", bridge::missing_key_reason("normalize", "path")))},
                });
}

TEST(PathModule, PosixRulesOnLinuxAndResolveStartsAtTheCurrentDirectory) {
  HeadlessPlatform platform;
  platform.system().set_os_name("linux");
  platform.system().set_known_folder(KnownFolder::kConfig, "/home/me/.config");
  const std::u8string cwd = std::filesystem::current_path().u8string();
  const std::string current(cwd.begin(), cwd.end());
  expect_answers(
      platform,
      {
          {"resolve_directory", {{"directory", 13}}, ok("/home/me/.config/com.tarnwick.desktop")},
          {"resolve", {{"paths", {"a", "b"}}}, ok(current + "/a/b")},
          {"join", {{"paths", {"/a", "b\\c"}}}, ok("/a/b\\c")},
          {"is_absolute", {{"path", "/a"}}, ok(true)},
          {"is_absolute", {{"path", "C:\\a"}}, ok(false)},
      });
}

}  // namespace
}  // namespace tarnwick::shell
