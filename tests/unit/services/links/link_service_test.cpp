/*
 * Drives the link service through a whole application: a page call goes in at the main window's
 * webview, and the headless launcher records what would be opened. context_with_shell_settings
 * prepares a context for tests that need their own settings, app_with_links builds an application
 * with the service added, and call_from_page sends one call, runs the application and returns the
 * answer. The answer also makes the application exit, so each call gets a new one.
 */
#include "services/links/link_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/page_api.h"
#include "config/access_authority.h"
#include "config/access_grant.h"
#include "config/access_table.h"
#include "config/permission_catalogue.h"
#include "config/scope_store.h"
#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::links {
namespace {

using headless::HeadlessLauncher;
using headless::HeadlessPlatform;
using Opened = HeadlessLauncher::Opened;

const std::string kRefusalPrefix =
    "Scoped command argument at position 0 was found, but failed regex validation ";

// The program's context with these settings for the shell service.
config::ApplicationContext context_with_shell_settings(Json settings) {
  config::ApplicationContext program = shell::testing::program_context();
  config::Configuration configuration = program.configuration();
  // Replaces the whole entry of the shell service, so settings the program's own configuration had
  // under that name are gone.
  configuration.services["shell"] = std::move(settings);
  auto catalogue = config::PermissionCatalogue::build();
  const config::AccessGrant grants[] = {config::application_grant()};
  // Has to come before the return, which moves the catalogue into the authority.
  auto table = config::build_access_table(catalogue, grants);
  // EXPECT is used because ASSERT returns without a value and does not compile in a function with
  // a result.
  EXPECT_TRUE(table) << table.error();
  return config::ApplicationContext(
      std::move(configuration), program.package_info(), program.default_window_icon(),
      std::make_unique<config::AccessAuthority>(std::move(catalogue), std::move(table).value(),
                                                config::ScopeStore{}, false));
}

struct Reply {
  std::string status;
  std::string body;
};

// Sends one page call from the main window, as a page of the service origin, and runs the
// application until the reply.
Reply call_from_page(HeadlessPlatform& platform, std::unique_ptr<shell::Application> app,
                     std::string_view command, const Json& payload) {
  std::optional<Reply> reply;
  // Posted before run so that the request is sent from inside the running loop, and the webview is
  // looked up then. The captures by reference hold because run returns before these locals end.
  platform.loop().post([&] {
    platform.webview("main")->send_request(
        shell::testing::page_call(*app, command, payload), [&](bridge::EndpointResponse response) {
          const auto status = response.headers.get(page_api::kResponseStatusHeader);
          reply = Reply{std::string(status.value_or("")), shell::testing::body_text(response)};
          // Ends the run; nothing else here stops the loop.
          app->exit(0);
        });
  });
  auto ran = app->run();
  EXPECT_TRUE(ran) << ran.error();
  EXPECT_TRUE(reply.has_value());
  // Gives an empty reply after a failed expectation instead of reading an empty optional.
  return reply.value_or(Reply{});
}

std::unique_ptr<shell::Application> app_with_links(HeadlessPlatform& platform) {
  shell::Builder builder;
  builder.add_service(create_link_service());
  return shell::testing::build_or_die(builder, platform);
}

TEST(LinkService, PageCallsOpenAcceptedLinksOnceAndUnchanged) {
  struct Case {
    const char* name;
    Json payload;
    std::string status;
    std::string body;
    std::vector<Opened> opened;
  };
  // Holds a space, a quote, a backslash and signs that shells treat specially, so a step that
  // split, quoted or escaped the link would change the recorded text.
  const std::string kLink = R"(https://example.com/a b"c\d&e|f;g$(h))";
  // Bodies are JSON texts: success is null and an error is a quoted string. The refusal therefore
  // goes through dump, which turns each \w of the pattern into \\w. Programs are recorded in their
  // looked-up form, so Firefox arrives as firefox.
  const Case cases[] = {
      {"default handler", {{"path", kLink}}, "ok", "null", {{kLink, std::nullopt}}},
      {"named program", {{"path", kLink}, {"with", "Firefox"}}, "ok", "null", {{kLink, "firefox"}}},
      {"refused link",
       {{"path", "file:///C:/Windows/System32/calc.exe"}},
       "error",
       Json(kRefusalPrefix + std::string(kDefaultLinkPattern)).dump(),
       {}},
      {"capital scheme",
       {{"path", "HTTPS://example.com"}},
       "error",
       Json(kRefusalPrefix + std::string(kDefaultLinkPattern)).dump(),
       {}},
      {"unknown program",
       {{"path", kLink}, {"with", "edge"}},
       "error",
       R"("invalid args `with` for command `open`: unknown program edge")",
       {}},
      {"missing link",
       Json::object(),
       "error",
       R"("invalid args `path` for command `open`: command open missing required key path")",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh platform per row keeps the launcher's record to this one call.
    HeadlessPlatform platform;
    const Reply reply =
        call_from_page(platform, app_with_links(platform), "plugin:shell|open", c.payload);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    // Comparing the whole list also catches a link opened twice, or one opened although the reply
    // was an error.
    EXPECT_EQ(platform.recorded_launcher().opened(), c.opened);
  }
}

TEST(LinkService, TheSystemsFailureReachesThePage) {
  HeadlessPlatform platform;
  platform.recorded_launcher().set_failure("No such file or directory (os error 2)");
  const Reply reply = call_from_page(platform, app_with_links(platform), "plugin:shell|open",
                                     {{"path", "https://example.com"}, {"with", "firefox"}});
  EXPECT_EQ(reply.status, "error");
  // The x delimiter is needed since the text contains a parenthesis followed by a quote, which
  // would end a plain raw string early.
  EXPECT_EQ(reply.body, R"x("No such file or directory (os error 2)")x");
}

TEST(LinkService, HandlesOnlyOpen) {
  // Names are matched exactly, so Open with a capital is turned down like the empty name.
  for (const char* command : {"execute", "kill", "spawn", "stdin_write", "Open", ""}) {
    SCOPED_TRACE(command);
    LinkService service;
    bool answered = false;
    bridge::CommandCall call;
    call.command = command;
    call.call.body = Json{{"path", "https://example.com"}};
    call.responder = bridge::Responder([&](bridge::CallOutcome) { answered = true; });
    EXPECT_FALSE(service.handle(call));
    EXPECT_TRUE(call.responder.pending());  // left untouched for the dispatcher
    EXPECT_FALSE(answered);
  }

  // From a page, the access table refuses the group's other commands before the service.
  HeadlessPlatform platform;
  const Reply reply = call_from_page(platform, app_with_links(platform), "plugin:shell|execute",
                                     {{"program", "cmd"}, {"args", {"/c", "calc"}}});
  EXPECT_EQ(reply.body, R"("Command plugin:shell|execute not allowed by ACL")");
  EXPECT_TRUE(platform.recorded_launcher().opened().empty());
}

TEST(LinkService, TheOpenSettingIsReadAtInitialisation) {
  {
    SCOPED_TRACE("opening off");
    HeadlessPlatform platform;
    shell::Builder builder;
    builder.add_service(create_link_service());
    auto built = builder.build(context_with_shell_settings({{"open", false}}), platform);
    ASSERT_TRUE(built) << built.error();
    const Reply reply = call_from_page(platform, std::move(built).value(), "plugin:shell|open",
                                       {{"path", "https://example.com"}});
    EXPECT_EQ(reply.body, Json(kRefusalPrefix + std::string(kMatchesNothingPattern)).dump());
    EXPECT_TRUE(platform.recorded_launcher().opened().empty());
  }
  {
    SCOPED_TRACE("a pattern that does not compile stops the build");
    HeadlessPlatform platform;
    shell::Builder builder;
    builder.add_service(create_link_service());
    auto built = builder.build(context_with_shell_settings({{"open", "https://[a-z"}}), platform);
    ASSERT_FALSE(built);
    // Compares just the start, up to the common prefix of ICU's regex error names, and leaves the
    // specific error open.
    EXPECT_EQ(built.error().rfind("invalid regex ^https://[a-z$: U_REGEX_", 0), 0u)
        << built.error();
  }
}

TEST(LinkService, AddsItsPageScriptToEveryPage) {
  HeadlessPlatform platform;
  auto app = app_with_links(platform);
  ASSERT_TRUE(app->handle().create_window(config::main_window_entry()));
  const auto& scripts = platform.webview("main")->init_scripts();
  const std::string script = LinkService().page_script();
  // Also rules out an empty script, which find would locate in any string and so make the count
  // below meaningless.
  ASSERT_NE(script.find("plugin:shell|open"), std::string::npos);
  int carrying = 0;
  for (const std::string& injected : scripts) {
    if (injected.find(script) != std::string::npos)
      ++carrying;
  }
  EXPECT_EQ(carrying, 1);
}

}  // namespace
}  // namespace tarnwick::links
