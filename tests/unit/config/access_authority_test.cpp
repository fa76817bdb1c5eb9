#include "config/access_authority.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/application_context.h"

namespace tarnwick::config {
namespace {

using namespace std::string_literals;

constexpr char kLocalUrl[] = "https://tarnwick.tw/";
constexpr char kRemoteUrl[] = "https://elsewhere.example/page";

struct Decision {
  std::string command;
  std::string window;
  std::string webview;
  bool local;
  bool granted;
};

void expect_decisions(const AccessAuthority& authority, const std::vector<Decision>& cases) {
  for (const Decision& c : cases) {
    const CallOrigin origin =
        c.local ? CallOrigin::local_page(kLocalUrl) : CallOrigin::remote_page(kRemoteUrl);
    auto entries = authority.lookup(c.command, c.window, c.webview, origin);
    EXPECT_EQ(entries.has_value(), c.granted)
        << '"' << c.command << "\" window=" << c.window << " webview=" << c.webview
        << (c.local ? " local" : " remote");
    if (entries) {
      EXPECT_FALSE(entries->empty());
    }
  }
}

TEST(AccessDecisionOfTheApplication, Cases) {
  auto context = create_application_context();
  ASSERT_TRUE(context.ok()) << context.error();
  const AccessAuthority& authority = context->access_authority();
  EXPECT_FALSE(authority.check_app_commands());

  expect_decisions(authority,
                   {
                       {"plugin:notification|notify", "main", "main", true, true},
                       {"plugin:notification|notify", "mini", "mini", true, true},
                       {"plugin:notification|notify", "other", "other", true, false},
                       {"plugin:notification|notify", "main", "main", false, false},
                       {"plugin:notification|notify", "mini", "mini", false, false},
                       // The window label alone decides: there are no web view patterns.
                       {"plugin:notification|notify", "main", "other", true, true},
                       {"plugin:notification|notify", "other", "main", true, false},
                       // Granted but handled by nobody: the table still grants it.
                       {"plugin:notification|show", "main", "main", true, true},
                       {"plugin:shell|open", "main", "main", true, true},
                       {"plugin:shell|open", "mini", "mini", true, true},
                       {"plugin:shell|execute", "main", "main", true, false},
                       {"plugin:shell|spawn", "main", "main", true, false},
                       {"plugin:window|show", "main", "main", true, true},
                       {"plugin:window|hide", "mini", "mini", true, true},
                       {"plugin:window|set_focus", "main", "main", true, true},
                       {"plugin:window|close", "main", "main", true, false},
                       {"plugin:window|set_title", "main", "main", true, false},
                       {"plugin:window|create", "main", "main", true, false},
                       {"plugin:webview|create_webview_window", "main", "main", true, true},
                       // Names compare byte by byte.
                       {"plugin:Notification|notify", "main", "main", true, false},
                       {"plugin:notification|Notify", "main", "main", true, false},
                       {"plugin:notification|notify ", "main", "main", true, false},
                       {" plugin:notification|notify", "main", "main", true, false},
                       {"plugin:notification|notify\0"s, "main", "main", true, false},
                       {"plugin:notification", "main", "main", true, false},
                       {"plugin:event", "main", "main", true, false},
                       {"", "main", "main", true, false},
                       // Labels are exact too: the patterns hold no wildcard.
                       {"plugin:window|show", "Main", "Main", true, false},
                       {"plugin:window|show", "mini2", "mini2", true, false},
                       {"plugin:window|show", "", "", true, false},
                       // The application command is not in the table; the dispatcher lets local
                       // pages through because check_app_commands is false.
                       {"open_mini_window", "main", "main", true, false},
                   });
}

TEST(AccessDecisionOfTheApplication, LookupReturnsTheMatchingEntry) {
  auto context = create_application_context();
  ASSERT_TRUE(context.ok()) << context.error();
  auto entries = context->access_authority().lookup("plugin:shell|open", "mini", "mini",
                                                    CallOrigin::local_page(kLocalUrl));
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_TRUE((*entries)[0].origin.is_local());
  EXPECT_FALSE(context->access_authority().command_scope(0).has_value());
  EXPECT_FALSE(context->access_authority().global_scope("shell").has_value());
}

// An authority with remote entries and denials, as other programs could configure it.
std::unique_ptr<AccessAuthority> mixed_authority() {
  const PermissionCatalogue catalogue = PermissionCatalogue::build();
  const AccessGrant grants[] = {
      // Local pages in any window get open and close.
      {.windows = {"*"}, .permissions = {"shell:allow-open", "core:window:allow-close"}},
      // Remote pages of example.com in web views "panel-<one char>" get open and close.
      {.windows = {},
       .webviews = {"panel-?"},
       .remote_urls = {"https://*.example.com/*"},
       .permissions = {"shell:allow-open", "core:window:allow-close"}},
      // Remote pages anywhere are denied close, in any window.
      {.windows = {"main"}, .remote_urls = {"*"}, .permissions = {"core:window:deny-close"}},
  };
  auto table = build_access_table(catalogue, grants);
  EXPECT_TRUE(table.ok()) << table.error();
  return std::make_unique<AccessAuthority>(catalogue, std::move(table).value(), ScopeStore{}, true);
}

TEST(AccessDecisionMixedTable, DenialsAndRemoteEntries) {
  auto authority = mixed_authority();
  struct Case {
    std::string command;
    std::string window;
    std::string webview;
    CallOrigin origin;
    bool granted;
  };
  const Case cases[] = {
      {"plugin:shell|open", "anything", "x", CallOrigin::local_page("app://x/"), true},
      {"plugin:shell|open", "w", "panel-1", CallOrigin::remote_page("https://a.example.com/p"),
       true},
      // Wrong web view, wrong host, or a local page that the remote pattern would match.
      {"plugin:shell|open", "w", "panel-12", CallOrigin::remote_page("https://a.example.com/p"),
       false},
      {"plugin:shell|open", "w", "panel-1", CallOrigin::remote_page("https://example.org/p"),
       false},
      // A denial for remote pages leaves local pages alone...
      {"plugin:window|close", "main", "main", CallOrigin::local_page("app://x/"), true},
      // ...and wins over a matching grant for remote pages, whatever the window.
      {"plugin:window|close", "other", "panel-1",
       CallOrigin::remote_page("https://a.example.com/p"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(authority->lookup(c.command, c.window, c.webview, c.origin).has_value(), c.granted)
        << c.command << " " << c.webview << " " << c.origin.url;
  }
  EXPECT_TRUE(authority->check_app_commands());
}

}  // namespace
}  // namespace tarnwick::config
