// Tests of the stand-in service's request-path checks, file lookup, report log, page overrides,
// alert store, command line and conformance bookkeeping.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "examples/service/alert_store.h"
#include "examples/service/conformance_run.h"
#include "examples/service/page_overrides.h"
#include "examples/service/report_log.h"
#include "examples/service/site_files.h"
#include "examples/service/standin_options.h"

namespace tarnwick::standin {
namespace {

namespace fs = std::filesystem;

TEST(StandinSitePaths, NormalisesRequestPaths) {
  const struct {
    std::string_view request;
    std::string_view relative;
  } cases[] = {
      {"/", ""},
      {"/mini", "mini"},
      {"/mini/", "mini"},
      {"//test//run.html", "test/run.html"},
      {"/...", "..."},      // a name, not a step up
      {"/..%2f", "..%2f"},  // already decoded by the server: a plain name here
      {"/a.b/c..d", "a.b/c..d"},
  };
  for (const auto& c : cases) {
    Result<fs::path> relative = site_relative_path(c.request);
    ASSERT_TRUE(relative) << c.request << ": " << relative.error();
    EXPECT_EQ(relative->generic_string(), c.relative) << c.request;
  }
}

TEST(StandinSitePaths, RejectsTraversalAndOddCharacters) {
  // The row with the NUL byte gives its length of 4, since a view made from the bare literal would
  // end at the NUL and hold just "/a", which is a valid path.
  const std::vector<std::string_view> requests = {"",
                                                  "mini",
                                                  "/..",
                                                  "/../etc/passwd",
                                                  "/a/../b",
                                                  "/a/..",
                                                  "/./a",
                                                  "/a/./b",
                                                  "/a\\..\\b",
                                                  "/a\\b",
                                                  std::string_view("/a\0b", 4),
                                                  "/a\x01",
                                                  "/a\x7f",
                                                  "/a\nb"};
  for (std::string_view request : requests) {
    EXPECT_FALSE(site_relative_path(request)) << "accepted " << request;
  }
}

// Builds a small site for each test, with a file outside it and two links that lead out, to a file
// and to a folder. Each file's text differs, so the text that comes back shows which file was
// found.
class StandinSiteFiles : public testing::Test {
 protected:
  void SetUp() override {
    m_base = fs::temp_directory_path() / ("standin_test_" + std::to_string(::getpid()));
    // Clears what an earlier, interrupted run with the same process id may have left; creating the
    // links would fail if they already existed.
    fs::remove_all(m_base);
    fs::create_directories(m_base / "site/mini");
    fs::create_directories(m_base / "site/empty");
    write(m_base / "site/index.html", "root");
    write(m_base / "site/mini/index.html", "mini");
    write(m_base / "site/app.css", "css");
    write(m_base / "secret.txt", "secret");
    fs::create_symlink(m_base / "secret.txt", m_base / "site/leak.txt");
    // Points back at the folder that holds the site, so /up/secret.txt names a real file by a path
    // without any "..".
    fs::create_directory_symlink(m_base, m_base / "site/up");
  }
  // remove_all deletes a link itself and does not follow it, so the link that points back up does
  // no harm.
  void TearDown() override { fs::remove_all(m_base); }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next step.
  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  // Takes the same three steps as the server: path check, file lookup, read. A failure in any of
  // them gives nullopt, so a test of a missing file cannot tell which step refused it.
  std::optional<std::string> lookup(std::string_view request) const {
    Result<fs::path> relative = site_relative_path(request);
    if (!relative) {
      return std::nullopt;
    }
    const std::optional<fs::path> file = find_site_file(m_base / "site", *relative);
    if (!file) {
      return std::nullopt;
    }
    Result<std::string> content = read_file(*file);
    return content ? std::optional<std::string>(*content) : std::nullopt;
  }

  fs::path m_base;
};

// The first three requests name folders and reach index.html through the folder rule; the last two
// name files directly.
TEST_F(StandinSiteFiles, FindsFilesAndFolderIndexes) {
  EXPECT_EQ(lookup("/"), "root");
  EXPECT_EQ(lookup("/mini"), "mini");
  EXPECT_EQ(lookup("/mini/"), "mini");
  EXPECT_EQ(lookup("/mini/index.html"), "mini");
  EXPECT_EQ(lookup("/app.css"), "css");
}

TEST_F(StandinSiteFiles, FindsNothingMissingOrOutsideTheSite) {
  EXPECT_EQ(lookup("/missing.html"), std::nullopt);
  EXPECT_EQ(lookup("/empty"), std::nullopt);  // a folder without index.html
  // Treats a file as if it were a folder; the lookup must report nothing rather than throw.
  EXPECT_EQ(lookup("/app.css/x"), std::nullopt);
  EXPECT_EQ(lookup("/leak.txt"), std::nullopt);       // a link to a file outside the site
  EXPECT_EQ(lookup("/up/secret.txt"), std::nullopt);  // a link to a folder outside the site
  // A root that does not exist cannot be resolved, which also counts as nothing found.
  EXPECT_EQ(find_site_file(m_base / "no-such-site", ""), std::nullopt);
}

TEST(StandinSiteFilesShipped, ProductAndTestPagesExist) {
  const fs::path site = TARNWICK_STANDIN_SITE_DIR;
  for (std::string_view request : {"/",
                                   "/mini",
                                   "/app.css",
                                   "/app.js",
                                   "/quotes.js",
                                   "/test/run.html",
                                   "/test/report.js",
                                   "/test/links.html",
                                   "/test/labels.js",
                                   "/test/open-mini.js",
                                   "/test/invoke.js",
                                   "/test/cookie-set.js",
                                   "/test/cookie-read.js",
                                   "/test/notify.js",
                                   "/test/permission.js",
                                   "/test/landed.html",
                                   "/mini/mini.js",
                                   "/mini/mini.css",
                                   "/mark.svg",
                                   "/conformance/main.html",
                                   "/conformance/mini.html",
                                   "/conformance/frame.html",
                                   "/conformance/foreign.html",
                                   "/conformance/conformance.js"}) {
    Result<fs::path> relative = site_relative_path(request);
    ASSERT_TRUE(relative);
    EXPECT_TRUE(find_site_file(site, *relative)) << request;
  }
}

// "A.HTML" shows that letter case is ignored, "README" has no extension at all, and
// "archive.tar.gz" is judged by ".gz" alone.
TEST(StandinContentTypes, ByExtension) {
  const struct {
    std::string_view file;
    std::string_view type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"A.HTML", "text/html; charset=utf-8"},
      {"app.css", "text/css; charset=utf-8"},
      {"app.js", "text/javascript; charset=utf-8"},
      {"mark.svg", "image/svg+xml"},
      {"data.json", "application/json; charset=utf-8"},
      {"icon.png", "image/png"},
      {"README", "application/octet-stream"},
      {"archive.tar.gz", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(content_type_for(c.file), c.type) << c.file;
  }
}

TEST(StandinReportLog, KeepsOrderDropsOldestAndFiltersByKind) {
  // With room for three, the fourth report pushes out the first, so the count returned stays at 3.
  ReportLog log(3);
  EXPECT_EQ(log.append({{"kind", "a"}, {"n", 1}}), 1u);
  log.append({{"kind", "b"}, {"n", 2}});
  log.append("not an object");
  EXPECT_EQ(log.append({{"kind", "a"}, {"n", 4}}), 3u);  // drops n=1

  // After four appends the log holds n=2, the bare text and n=4, oldest first.
  const nlohmann::json all = log.list();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["n"], 2);
  EXPECT_EQ(all[1], "not an object");
  EXPECT_EQ(all[2]["n"], 4);

  // The bare text has no members, so the filter must skip it without failing. The first "a" report
  // was dropped, which leaves one match.
  const nlohmann::json only_a = log.list("a");
  ASSERT_EQ(only_a.size(), 1u);
  EXPECT_EQ(only_a[0]["n"], 4);
  // The number 7 is not the text "7", so the filter must not convert between them.
  log.append({{"kind", 7}});
  EXPECT_EQ(log.list("7").size(), 0u);

  log.clear();
  EXPECT_EQ(log.list(), nlohmann::json::array());
}

// "/mini/" is stored as "/mini" and found under either spelling. The target is cut at its first
// "?", and the query keeps that mark: "/test/run.html" and "?script=cookie-read&x=1".
TEST(StandinPageOverrides, MatchesNormalisedPathsAndSplitsTheQuery) {
  PageOverrides overrides;
  ASSERT_TRUE(overrides.set("/mini/", "/test/run.html?script=cookie-read&x=1"));
  ASSERT_TRUE(overrides.set("/", "/test/links.html"));

  const std::optional<PageOverride> mini = overrides.find("/mini");
  ASSERT_TRUE(mini);
  EXPECT_EQ(mini->target_path, "/test/run.html");
  EXPECT_EQ(mini->query, "?script=cookie-read&x=1");
  const std::optional<PageOverride> main_page = overrides.find("/");
  ASSERT_TRUE(main_page);
  EXPECT_EQ(main_page->query, "");
  // An override belongs to the path, not to the file behind it, so the index file's own path stays
  // untouched.
  EXPECT_FALSE(overrides.find("/mini/index.html"));
  EXPECT_EQ(overrides.to_json(),
            (nlohmann::json{{"/", "/test/links.html"},
                            {"/mini", "/test/run.html?script=cookie-read&x=1"}}));

  ASSERT_TRUE(overrides.remove("/mini"));
  EXPECT_FALSE(overrides.find("/mini/"));
  overrides.clear();
  EXPECT_FALSE(overrides.find("/"));
}

// Both the path and the target need a leading slash and no ".." segment. The last check shows that
// a refused call leaves no entry behind.
TEST(StandinPageOverrides, RejectsBadPaths) {
  PageOverrides overrides;
  EXPECT_FALSE(overrides.set("mini", "/test/run.html"));
  EXPECT_FALSE(overrides.set("/mini", "/../secret.txt"));
  EXPECT_FALSE(overrides.set("/mini", "test/run.html"));
  EXPECT_FALSE(overrides.remove("/.."));
  EXPECT_EQ(overrides.to_json(), nlohmann::json::object());
}

// The script goes directly after the opening head tag, ahead of the page's own content, or to the
// very front when the page has no head. An empty query still defines the variable, as an empty
// text.
TEST(StandinPageOverrides, QueryScriptGoesIntoTheHeadAndCannotCloseIt) {
  EXPECT_EQ(with_page_query("<html><head><title>t</title></head></html>", "?a=1"),
            "<html><head><script>window.__standinQuery = \"?a=1\";</script><title>t</title>"
            "</head></html>");
  EXPECT_EQ(with_page_query("<p>x</p>", ""),
            "<script>window.__standinQuery = \"\";</script><p>x</p>");
  const std::string page = with_page_query("<head>", "?t=</script><script>alert(1)");
  EXPECT_EQ(page.find("</script><script>alert"), std::string::npos);
  EXPECT_NE(page.find("\\u003c/script>"), std::string::npos);
}

// Lets a test write its arguments as a braced list. The default root is a made-up path, which is
// enough because parsing does not look at the disk.
Result<StandinOptions> parse(std::vector<std::string_view> args) {
  return parse_options(args, "/default/site");
}

TEST(StandinAlertStore, AcceptsOnlyWellFormedAlertsAndChangesNothingOtherwise) {
  AlertStore store;
  ASSERT_TRUE(store.set("2330", {{"side", "above"}, {"level", 1050.5}}));
  ASSERT_TRUE(store.set("00878", {{"side", "below"}, {"level", 21}}));
  // Setting a code again replaces its alert, so two entries remain after three calls.
  ASSERT_TRUE(store.set("2330", {{"side", "below"}, {"level", 990}}));  // replaces
  const nlohmann::json expected = {{"2330", {{"side", "below"}, {"level", 990}}},
                                   {"00878", {{"side", "below"}, {"level", 21}}}};
  EXPECT_EQ(store.to_json(), expected);

  // The first four rows have a bad code with a good body: empty, with a space, with path
  // characters, and 13 characters long. The others use the valid code 2330 with a wrong or missing
  // side, a level that is a text, zero, negative or too large, or a body that is not an object.
  const struct {
    std::string code;
    nlohmann::json body;
  } bad[] = {
      {"", {{"side", "above"}, {"level", 1}}},
      {"23 30", {{"side", "above"}, {"level", 1}}},
      {"../x", {{"side", "above"}, {"level", 1}}},
      {"1234567890123", {{"side", "above"}, {"level", 1}}},
      {"2330", {{"side", "sideways"}, {"level", 1}}},
      {"2330", {{"level", 1}}},
      {"2330", {{"side", "above"}, {"level", "1"}}},
      {"2330", {{"side", "above"}, {"level", 0}}},
      {"2330", {{"side", "above"}, {"level", -3}}},
      {"2330", {{"side", "above"}, {"level", 1e9}}},
      {"2330", nlohmann::json::array()},
      {"2330", nullptr},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(store.set(c.code, c.body)) << c.code << " " << c.body.dump();
  }
  // 2330 already had an alert, so this also shows that a refused body does not overwrite or erase
  // the old one.
  EXPECT_EQ(store.to_json(), expected);
  Result<bool> removed = store.remove("2330");
  ASSERT_TRUE(removed);
  EXPECT_TRUE(*removed);
  // Removing a code that has no alert succeeds with false; it is not a failure.
  Result<bool> again = store.remove("2330");
  ASSERT_TRUE(again);
  EXPECT_FALSE(*again);
}

TEST(StandinAlertStore, AFileKeepsAlertsAcrossRunsAndABrokenOneIsSetAside) {
  const fs::path folder =
      fs::temp_directory_path() / ("standin_alerts_test_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path file = folder / "alerts.json";
  {
    // The block ends the first store's life before the next one opens the file, which stands for a
    // restart. The file does not exist yet, and that is not reported as a problem.
    auto [store, problem] = AlertStore::open(file);
    EXPECT_FALSE(problem);
    ASSERT_TRUE(store->set("2317", {{"side", "above"}, {"level", 180.5}}));
  }
  {
    auto [store, problem] = AlertStore::open(file);
    EXPECT_FALSE(problem);
    EXPECT_EQ(store->to_json(), nlohmann::json({{"2317", {{"side", "above"}, {"level", 180.5}}}}));
  }
  // Three kinds of damage: text that is not JSON, JSON that is not an object, and an object whose
  // alert has an unknown side.
  for (const std::string broken : {"{", "[]", R"({"2317": {"side": "up", "level": 1}})"}) {
    std::ofstream(file, std::ios::trunc) << broken;
    auto [store, problem] = AlertStore::open(file);
    ASSERT_TRUE(problem) << broken;
    // The message must name the file the old content went to, so the user can find it.
    EXPECT_NE(problem->find("alerts.json.bad"), std::string::npos) << *problem;
    EXPECT_EQ(store->to_json(), nlohmann::json::object());
    std::ifstream aside(folder / "alerts.json.bad");
    // Compares the whole text, and each round expects its own, so a later broken file takes the
    // place of the one set aside before.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), broken);  // nothing lost
  }
  fs::remove_all(folder);
}

TEST(StandinOptionsTest, DefaultsAndValues) {
  Result<StandinOptions> defaults = parse({});
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->host, "127.0.0.1");
  EXPECT_EQ(defaults->port, 8765);
  EXPECT_EQ(defaults->root, "/default/site");
  EXPECT_FALSE(defaults->log_requests);
  EXPECT_TRUE(defaults->data_dir.empty());
  EXPECT_EQ(parse({"--data-dir=/var/lib/standin"})->data_dir, "/var/lib/standin");

  // Mixes both ways of giving a value. The overrides also show which "=" splits: the first one
  // inside the value, so "script=a=b" stays whole and "/=/test/links.html" gives the path "/".
  Result<StandinOptions> given =
      parse({"--port", "0", "--host=::1", "--root", "/srv/site", "--log", "--override",
             "/mini=/test/run.html?script=a=b", "--override=/=/test/links.html"});
  ASSERT_TRUE(given) << given.error();
  EXPECT_EQ(given->port, 0);
  EXPECT_EQ(given->host, "::1");
  EXPECT_EQ(given->root, "/srv/site");
  EXPECT_TRUE(given->log_requests);
  ASSERT_EQ(given->overrides.size(), 2u);
  EXPECT_EQ(given->overrides[0].first, "/mini");
  EXPECT_EQ(given->overrides[0].second, "/test/run.html?script=a=b");
  EXPECT_EQ(given->overrides[1].first, "/");
  EXPECT_EQ(given->overrides[1].second, "/test/links.html");

  for (std::string_view host : {"localhost", "127.0.0.1", "127.255.1.2"}) {
    Result<StandinOptions> loopback = parse({"--host", host});
    ASSERT_TRUE(loopback) << host;
    EXPECT_EQ(loopback->host, host);
  }
}

TEST(StandinOptionsTest, RejectsBadCommandLines) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--port"},
      {"--port", "65536"},
      {"--port", "-1"},
      {"--port", "80x"},
      {"--port="},
      {"--host", "0.0.0.0"},
      {"--host", "10.0.0.1"},
      {"--host", "127.0.0.1."},
      {"--host", "127.0.0"},
      {"--host", "127.0.0.256"},
      {"--host", "::"},
      {"--root", ""},
      {"--data-dir", ""},
      {"--data-dir"},
      {"--override", "/mini"},
      {"--override", "=/test/run.html"},
      {"--override", "/mini="},
      {"--verbose"},
      {"8765"},
  };
  for (const auto& args : cases) {
    EXPECT_FALSE(parse(args)) << "accepted " << (args.empty() ? "" : args.front()) << " "
                              << (args.size() > 1 ? args[1] : "");
  }
}

nlohmann::json conformance_report(std::string_view kind, nlohmann::json data) {
  return {{"kind", kind}, {"data", std::move(data)}, {"page", "/"}, {"window", "main"}};
}

TEST(StandinConformanceRun, CountsVerdictsOfThePlanAndEndsWhenEachHasOne) {
  ConformanceRun run;
  EXPECT_FALSE(run.finished());
  EXPECT_TRUE(run.take(conformance_report("conformance-plan", {{"cases", {"a", "b"}}})).empty());
  // A page loaded again posts its plan again: nothing is counted twice.
  run.take(conformance_report("conformance-plan", {{"cases", {"b", "c"}}}));
  EXPECT_EQ(run.take(conformance_report("conformance-case", {{"name", "a"}, {"ok", true}})),
            std::vector<std::string>{"PASS a"});
  EXPECT_EQ(run.take(conformance_report("conformance-case",
                                        {{"name", "b"}, {"ok", false}, {"detail", "no answer"}})),
            std::vector<std::string>{"FAIL b: no answer"});
  // A second verdict for a case changes nothing: a failure stays one.
  EXPECT_TRUE(
      run.take(conformance_report("conformance-case", {{"name", "b"}, {"ok", true}})).empty());
  EXPECT_FALSE(run.finished());
  run.take(conformance_report("conformance-figure", {{"name", "small call"}, {"ms", 0.4213}}));
  run.take(conformance_report("conformance-case", {{"name", "c"}, {"ok", true}}));
  EXPECT_TRUE(run.finished());
  EXPECT_FALSE(run.passed());
  EXPECT_EQ(run.closing_lines(),
            (std::vector<std::string>{"figure: small call: 0.42 ms", "2 passed, 1 failed"}));
  EXPECT_EQ(run.state()["verdicts"]["b"]["ok"], false);
}

TEST(StandinConformanceRun, CasesWithoutAVerdictFailWhenTheRunEnds) {
  ConformanceRun nothing;
  EXPECT_FALSE(nothing.passed());
  EXPECT_EQ(nothing.closing_lines().back(), "0 passed, 1 failed");

  ConformanceRun run;
  run.take(conformance_report("conformance-plan", {{"cases", {"a", "b"}}}));
  run.take(conformance_report("conformance-case", {{"name", "a"}, {"ok", true}}));
  EXPECT_FALSE(run.passed());
  EXPECT_EQ(run.closing_lines(),
            (std::vector<std::string>{"FAIL b: no verdict arrived before the run ended",
                                      "1 passed, 1 failed"}));
  run.take(conformance_report("conformance-case", {{"name", "b"}, {"ok", true}}));
  EXPECT_TRUE(run.passed());
  EXPECT_EQ(run.closing_lines().back(), "2 passed, 0 failed");
}

TEST(StandinConformanceRun, AMalformedReportIsAFailedCaseNotASilentLoss) {
  const nlohmann::json bad[] = {
      conformance_report("conformance-plan", {{"cases", "a"}}),
      conformance_report("conformance-plan", {{"cases", {"", 3}}}),
      conformance_report("conformance-case", {{"name", "a"}}),
      conformance_report("conformance-case", {{"ok", true}}),
      conformance_report("conformance-figure", {{"name", "x"}, {"ms", "fast"}}),
      conformance_report("conformance-action", {{"keys", "F5"}}),
  };
  for (const nlohmann::json& report : bad) {
    SCOPED_TRACE(report.dump());
    ConformanceRun run;
    run.take(conformance_report("conformance-plan", {{"cases", {"a"}}}));
    run.take(conformance_report("conformance-case", {{"name", "a"}, {"ok", true}}));
    const std::vector<std::string> lines = run.take(report);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.front().starts_with("FAIL malformed-report-1: ")) << lines.front();
    EXPECT_FALSE(run.passed());
    EXPECT_FALSE(run.closing_lines().back().ends_with(" 0 failed"));
  }
  // Reports of other kinds, and what is not a report at all, are no business of the run.
  ConformanceRun run;
  EXPECT_TRUE(run.take(conformance_report("page-loaded", {{"href", "/"}})).empty());
  EXPECT_TRUE(run.take(nlohmann::json::array()).empty());
  EXPECT_EQ(run.closing_lines().back(), "0 passed, 1 failed");
}

TEST(StandinConformanceRun, DriverRequestsAreNumberedInArrivalOrder) {
  ConformanceRun run;
  EXPECT_EQ(
      run.take(conformance_report("conformance-action", {{"action", "press"}, {"keys", "F5"}})),
      std::vector<std::string>{R"(asks the driver: {"action":"press","id":0,"keys":"F5"})"});
  run.take(conformance_report("conformance-action", {{"action", "close"}, {"window", "mini"}}));
  const nlohmann::json actions = run.state()["actions"];
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1]["id"], 1);
  EXPECT_EQ(actions[1]["window"], "mini");
}

TEST(StandinConformanceOptions, FlagAndTimeout) {
  const std::vector<std::string_view> args = {"--conformance", "--conformance-timeout=90"};
  Result<StandinOptions> options = parse_options(args, "site");
  ASSERT_TRUE(options) << options.error();
  EXPECT_TRUE(options->conformance);
  EXPECT_EQ(options->conformance_seconds, 90);
  for (std::string_view value : {"0", "3601", "x", ""}) {
    const std::vector<std::string_view> bad = {"--conformance-timeout", value};
    EXPECT_FALSE(parse_options(bad, "site")) << value;
  }
}

}  // namespace
}  // namespace tarnwick::standin
