/*
 * Calls run_open_command directly with a hand-made call, a rule and a headless launcher, with no
 * application around them. The command reads path, then with, then asks the rule, and hands the
 * link to the launcher last. The first step that fails decides the error, and nothing is recorded
 * as opened. The tests compare full error texts and full lists of opened links.
 */
#include "services/links/open_command.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_launcher.h"

namespace tarnwick::links {
namespace {

using Opened = headless::HeadlessLauncher::Opened;

// The fixed sentence is followed directly by the pattern, so this text fits the default rule only.
const std::string kRefusal =
    "Scoped command argument at position 0 was found, but failed regex validation " +
    std::string(kDefaultLinkPattern);

bridge::CommandCall open_call(bridge::CallBody body) {
  bridge::CommandCall call;
  call.command = "open";
  call.call.command = "plugin:shell|open";
  call.call.body = std::move(body);
  return call;
}

struct Case {
  const char* name;
  // Either JSON or raw bytes; bytes are refused even when they spell an object, as the row with {
  // and } shows.
  bridge::CallBody body;
  std::string error;  // empty: success
  std::vector<Opened> opened;
};

TEST(OpenCommand, ReadsTheArgumentsTestsTheLinkAndHandsItOver) {
  const std::string kLink = "https://example.com/page";
  // Some rows break two things at once to fix the order of the checks. A missing path with the
  // program edge reports path, and an ftp link with the program edge reports with, so the rule is
  // not asked until both arguments are read. A null with counts as absent, whereas a null path is
  // an error.
  const Case cases[] = {
      {"default handler", Json{{"path", kLink}}, "", {{kLink, std::nullopt}}},
      {"with null",
       Json{{"path", "mailto:someone@example.com"}, {"with", nullptr}},
       "",
       {{"mailto:someone@example.com", std::nullopt}}},
      {"with a program", Json{{"path", kLink}, {"with", "Firefox"}}, "", {{kLink, "firefox"}}},
      {"with a two-word name",
       Json{{"path", kLink}, {"with", "Google Chrome"}},
       "",
       {{kLink, "google-chrome"}}},
      {"path missing",
       Json::object(),
       "invalid args `path` for command `open`: command open missing required key path",
       {}},
      {"payload not an object",
       Json::array({kLink}),
       "invalid args `path` for command `open`: command open missing required key path",
       {}},
      {"path null",
       Json{{"path", nullptr}},
       "invalid args `path` for command `open`: invalid type: null, expected a string",
       {}},
      {"path a number",
       Json{{"path", 7}},
       "invalid args `path` for command `open`: invalid type: number, expected a string",
       {}},
      {"bytes payload",
       bridge::Bytes{'{', '}'},
       "invalid args `path` for command `open`: command open expected a value for key path but "
       "the IPC call used a bytes payload",
       {}},
      {"path is read first",
       Json{{"with", "edge"}},
       "invalid args `path` for command `open`: command open missing required key path",
       {}},
      {"unknown program",
       Json{{"path", kLink}, {"with", "Edge"}},
       "invalid args `with` for command `open`: unknown program Edge",
       {}},
      {"program not a text",
       Json{{"path", kLink}, {"with", true}},
       "invalid args `with` for command `open`: invalid type: boolean, expected a string",
       {}},
      {"arguments before the rule",
       Json{{"path", "ftp://example.com"}, {"with", "edge"}},
       "invalid args `with` for command `open`: unknown program edge",
       {}},
      {"refused scheme", Json{{"path", "ftp://example.com"}}, kRefusal, {}},
      {"refused even with a program",
       Json{{"path", "file:///C:/x.exe"}, {"with", "firefox"}},
       kRefusal,
       {}},
      {"capital scheme", Json{{"path", "HTTPS://EXAMPLE.COM"}}, kRefusal, {}},
      {"no word character", Json{{"path", "https://[::1]/"}}, kRefusal, {}},
  };
  const LinkRule rule = LinkRule::default_rule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless::HeadlessLauncher launcher;
    auto result = run_open_command(open_call(c.body), rule, launcher);
    // The error is read on success as well and is then expected to be empty.
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(launcher.opened(), c.opened);
  }
}

TEST(OpenCommand, NoLinkReachesTheSystemAsMoreThanOneArgumentOrChanged) {
  // Each link passes because the pattern is anchored at the start alone: once the scheme, a word
  // character and one more character are found, the rest is not looked at. For tel:12 followed by
  // a quote, 1 and 2 are already enough. Spaces, quotes and line feeds therefore reach the
  // launcher and must arrive there as part of one text.
  const std::string accepted[] = {
      "https://example.com/a b\tc",
      R"(https://example.com/"quoted" "more")",
      R"(https://example.com/\\server\share\)",
      "https://example.com/?a=1&b=2|calc;rm -rf ~",
      "https://example.com/$(touch x)`id`%PATH%",
      "https://example.com/ --new-window -e calc",
      "https://ab\n--new-window file:///etc/passwd",  // the line feed comes after the match
      "mailto:ab --help",
      "tel:12\" & calc & \"",
      "https://example.com/" + std::string(1 << 20, 'a'),
  };
  for (const std::string& link : accepted) {
    headless::HeadlessLauncher launcher;
    auto result =
        run_open_command(open_call(Json{{"path", link}}), LinkRule::default_rule(), launcher);
    EXPECT_TRUE(result) << result.error();
    // Expects one entry with no program and exactly the text sent. The message is cut to 80
    // characters because the last link is over a million long.
    EXPECT_EQ(launcher.opened(), (std::vector<Opened>{{link, std::nullopt}})) << link.substr(0, 80);
  }

  const std::string refused[] = {
      "--help https://example.com",
      "-https://example.com",
      "\"https://example.com\"",
      "https://-e calc",
      "https://a\n--new-window",
      "https:// calc",
      "file:///C:/Windows/System32/calc.exe",
      "smb://server/share",
      "javascript:alert(1)",
      "ms-msdt:/id PCWDiagnostic /skip force",
      "HTTPS://example.com",
  };
  for (const std::string& link : refused) {
    headless::HeadlessLauncher launcher;
    // The program is a known one, so the refusal can come from the rule alone.
    auto result = run_open_command(open_call(Json{{"path", link}, {"with", "firefox"}}),
                                   LinkRule::default_rule(), launcher);
    EXPECT_EQ(result.error(), kRefusal) << link;
    EXPECT_TRUE(launcher.opened().empty()) << link;
  }
}

TEST(OpenCommand, PassesTheSystemsFailureOnAndRefusesAllWhenOpeningIsOff) {
  headless::HeadlessLauncher launcher;
  launcher.set_failure("No such file or directory (os error 2)");
  auto failed = run_open_command(open_call(Json{{"path", "https://example.com"}, {"with", "gio"}}),
                                 LinkRule::default_rule(), launcher);
  EXPECT_EQ(failed.error(), "No such file or directory (os error 2)");

  // Clears the failure so that a link that got past the rule would be recorded and caught below.
  launcher.set_failure(std::nullopt);
  auto refused = run_open_command(open_call(Json{{"path", "https://example.com"}}),
                                  LinkRule::refuse_all(), launcher);
  EXPECT_EQ(refused.error(),
            "Scoped command argument at position 0 was found, but failed regex validation " +
                std::string(kMatchesNothingPattern));
  // Covers both calls: a launch that failed is not recorded either.
  EXPECT_TRUE(launcher.opened().empty());
}

}  // namespace
}  // namespace tarnwick::links
