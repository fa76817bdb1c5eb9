/*
 * Checks the text printed for informational arguments. Only the first argument is looked at, and
 * it must match exactly, including case; otherwise the result is empty and the program starts
 * normally.
 */
#include "src/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tarnwick/build_settings.h"

namespace tarnwick::app {
namespace {

TEST(CommandLine, AnswersVersionAndHelpOnlyAsTheFirstArgument) {
  using Args = std::vector<std::string_view>;
  const std::string version = "Tarnwick desktop " + std::string(build::kProjectVersion);
  EXPECT_EQ(informational_output(Args{"--version"}), version + "\n");
  // The first argument wins, so the help text is not added.
  EXPECT_EQ(informational_output(Args{"--version", "--help"}), version + "\n");

  const auto help = informational_output(Args{"--help"});
  ASSERT_TRUE(help);
  // Searching backwards from position 0 can match only at the start, so the help must begin with
  // the version line.
  EXPECT_EQ(help->rfind(version, 0), 0u);
  EXPECT_NE(help->find("結束"), std::string::npos);
  EXPECT_NE(help->find(build::kServiceOrigin), std::string::npos);

  // Anything else starts the program as before.
  for (const Args& args :
       {Args{}, Args{"-v"}, Args{"--versions"}, Args{"x", "--help"}, Args{""}, Args{"--HELP"}}) {
    EXPECT_FALSE(informational_output(args)) << (args.empty() ? "(none)" : args.front());
  }
}

}  // namespace
}  // namespace tarnwick::app
