#include "services/links/program_table.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::links {
namespace {

struct ProgramCase {
  std::string name;
  std::string program;  // empty: the name is refused
};

TEST(LinkProgramTable, NamesAreLowerCasedAndLookedUp) {
  const ProgramCase cases[] = {
      {"open", "open"},
      {"START", "start"},
      {"Xdg-Open", "xdg-open"},
      {"gio", "gio"},
      {"Gnome-Open", "gnome-open"},
      {"KDE-open", "kde-open"},
      {"\u212Ade-open", "kde-open"},  // KELVIN SIGN lower-cases to "k"
      {"WSLView", "wslview"},
      {"Firefox", "firefox"},
      {"FIREFOX", "firefox"},
      {"chrome", "google-chrome"},
      {"google chrome", "google-chrome"},
      {"Google Chrome", "google-chrome"},
      {"Chromium", "chromium"},
      {"Safari", "safari"},
      // Refused: names outside the table, near misses and program names that are no entry.
      {"edge", ""},
      {"Edge", ""},
      {"google-chrome", ""},
      {"googlechrome", ""},
      {"google  chrome", ""},
      {"firefox ", ""},
      {" firefox", ""},
      {"firefox\n", ""},
      {"firefox.exe", ""},
      {"/usr/bin/firefox", ""},
      {"f\u0130refox", ""},  // capital I with dot lower-cases to "i" and a combining dot
      {"", ""},
      {std::string(200, 'A'), ""},
  };
  for (const ProgramCase& c : cases) {
    auto program = program_for_name(c.name);
    if (c.program.empty()) {
      ASSERT_FALSE(program) << c.name;
      EXPECT_EQ(program.error(), "unknown program " + c.name);  // the name as sent
    } else {
      ASSERT_TRUE(program) << c.name << ": " << program.error();
      EXPECT_EQ(*program, c.program) << c.name;
    }
  }
}

TEST(LinkProgramTable, TheArgumentValueMustBeAText) {
  auto named = read_program_value(Json("Firefox"));
  ASSERT_TRUE(named) << named.error();
  EXPECT_EQ(*named, "firefox");
  EXPECT_EQ(read_program_value(Json(3)).error(), "invalid type: number, expected a string");
  EXPECT_EQ(read_program_value(Json::array({"firefox"})).error(),
            "invalid type: array, expected a string");
  EXPECT_EQ(read_program_value(Json("edge")).error(), "unknown program edge");
}

}  // namespace
}  // namespace tarnwick::links
