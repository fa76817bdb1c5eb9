/*
 * Checks the assembled application context section by section against literal values: identity,
 * URLs, main window, service settings, package data, icon and access counts. All tests but the
 * last read one shared context, built on first use and not modified afterwards; the last calls
 * make_configuration directly with origins of its own. The expected base URL is derived from
 * build::kServiceOrigin and follows that setting, whereas the version and the window size are
 * literals repeated between tests.
 */
#include "config/application_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "config/page_url.h"
#include "tarnwick/build_settings.h"

namespace tarnwick::config {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The function-local static is initialised on the first call and reused by later ones, so the
// tests may run in any order or alone. They get a const reference, which keeps one test from
// altering what another sees.
const ApplicationContext& context() {
  static const ApplicationContext kContext = [] {
    auto created = create_application_context();
    // EXPECT is used because a fatal ASSERT returns without a value, which does not compile in a
    // lambda that returns one.
    EXPECT_TRUE(created.ok()) << created.error();
    return std::move(created).value();
  }();
  return kContext;
}

TEST(ConfigContext, IdentityAndSections) {
  const Configuration& config = context().configuration();
  EXPECT_EQ(config.identity.product_name, "Tarnwick");
  // The version 0.1.1 is also expected by the PackageInfo and DescriptionNamesTheEssentials tests,
  // so a version bump touches all three.
  EXPECT_EQ(config.identity.version, "0.1.1");
  EXPECT_EQ(config.identity.identifier, "com.tarnwick.desktop");
  EXPECT_FALSE(config.identity.main_binary_name.has_value());

  EXPECT_FALSE(config.app.tray_icon);
  EXPECT_FALSE(config.app.global_script_object);

  EXPECT_FALSE(config.security.content_security_policy.has_value());
  EXPECT_FALSE(config.security.freeze_prototype);
  EXPECT_FALSE(config.security.asset_protocol.enabled);
  EXPECT_THAT(config.security.asset_protocol.allowed_paths, IsEmpty());
  // The grants do not appear in this list: it is empty although the same context's access table
  // allows 113 commands.
  EXPECT_THAT(config.security.capabilities, IsEmpty());
  EXPECT_EQ(to_string(context().isolation_pattern()), "brownfield");

  EXPECT_THAT(config.bundle.icons, ElementsAre("icons/icon.png"));
  EXPECT_FALSE(config.bundle.webview_installation.runtime_folder().has_value());
  EXPECT_TRUE(context().assets().empty());
}

TEST(ConfigContext, UrlsComeFromTheServiceOrigin) {
  // The origin has no trailing slash, while the base URL has "/" as its path, hence the appended
  // character.
  const std::string expected_base = std::string(build::kServiceOrigin) + "/";
  EXPECT_EQ(context().frontend_base_url().href(), expected_base);
  EXPECT_EQ(context().frontend_base_url().pathname(), "/");
  EXPECT_EQ(context().configuration().build.dev_url.href(), "http://localhost:3000/");

  // The main window opens the base exactly; "index.html" is not appended.
  const WindowEntry& main = context().configuration().app.windows.at(0);
  auto page = resolve_page_url(main.url, context().frontend_base_url());
  ASSERT_TRUE(page.ok()) << page.error();
  EXPECT_EQ(page->href(), expected_base);
}

TEST(ConfigContext, MainWindowIsTheOnlyWindow) {
  const auto& windows = context().configuration().app.windows;
  // Stops here on an empty list, before windows[0] is read.
  ASSERT_EQ(windows.size(), 1u);
  const json written = to_json(windows[0]);
  // Fields are compared through their JSON form. Set fields must match here, and unset optional
  // ones must be missing below; a field named in neither list is not checked, so a new one belongs
  // in one of them. Numbers compare by value, so 1440 also equals 1440.0.
  const json expected = {
      {"label", "main"},
      {"create", true},
      {"url", "index.html"},
      {"title", "Tarnwick"},
      {"width", 1440},
      {"height", 900},
      {"minWidth", 1024},
      {"minHeight", 700},
      {"center", false},
      {"resizable", true},
      {"maximizable", true},
      {"minimizable", true},
      {"closable", true},
      {"decorations", true},
      {"visible", true},
      {"focus", true},
      {"focusable", true},
      {"fullscreen", false},
      {"maximized", false},
      {"alwaysOnTop", false},
      {"alwaysOnBottom", false},
      {"visibleOnAllWorkspaces", false},
      {"skipTaskbar", false},
      {"contentProtected", false},
      {"transparent", false},
      {"shadow", true},
      {"dragDropEnabled", true},
      {"titleBarStyle", "visible"},
      {"hiddenTitle", false},
      {"acceptFirstMouse", false},
      {"incognito", false},
      {"zoomHotkeysEnabled", false},
      {"browserExtensionsEnabled", false},
      {"useHttpsScheme", false},
      {"javascriptDisabled", false},
      {"disableInputAccessoryView", false},
      {"allowLinkPreview", true},
      {"generalAutofillEnabled", true},
      {"scrollBarStyle", "default"},
  };
  for (const auto& [key, value] : expected.items()) {
    // The key must be known to exist first, because operator[] on a const json object has
    // undefined behaviour for a missing key.
    ASSERT_TRUE(written.contains(key)) << key;
    EXPECT_EQ(written[key], value) << key;
  }
  // An unset option is left out of the output altogether; a key written with a null value would
  // fail here.
  for (const char* unset : {"maxWidth",
                            "maxHeight",
                            "x",
                            "y",
                            "theme",
                            "preventOverflow",
                            "backgroundColor",
                            "backgroundThrottling",
                            "devtools",
                            "userAgent",
                            "windowClassname",
                            "trafficLightPosition",
                            "tabbingIdentifier",
                            "additionalBrowserArgs",
                            "windowEffects",
                            "parent",
                            "proxyUrl",
                            "dataDirectory",
                            "dataStoreIdentifier",
                            "activityName",
                            "createdByActivityName",
                            "requestedBySceneIdentifier"}) {
    EXPECT_FALSE(written.contains(unset)) << unset;
  }
}

TEST(ConfigContext, ServiceSettingsAreEmpty) {
  const Configuration& config = context().configuration();
  EXPECT_THAT(config.services, IsEmpty());
  // A service without settings yields a null pointer, not an empty object, so callers have to test
  // the result. That says nothing about access: commands of both services are in the access table.
  EXPECT_EQ(config.service_settings("notification"), nullptr);
  EXPECT_EQ(config.service_settings("shell"), nullptr);
}

TEST(ConfigContext, PackageInfo) {
  const PackageInfo& info = context().package_info();
  EXPECT_EQ(info.name, "Tarnwick");
  // The extra parentheses are needed because the preprocessor would otherwise split the macro
  // arguments at the commas inside the braces.
  EXPECT_EQ(info.version, (SemVer{0, 1, 1, "", ""}));
  EXPECT_EQ(info.version.to_string(), "0.1.1");
  EXPECT_EQ(info.authors, "");
  EXPECT_EQ(info.package_name, "tarnwick-desktop");
  // Full-width parentheses U+FF08 and U+FF09 around 鷺影.
  EXPECT_EQ(info.description,
            "Tarnwick\xEF\xBC\x88\xE9\xB7\xBA\xE5\xBD\xB1\xEF\xBC\x89\xE6\xA1\x8C\xE9\x9D\xA2"
            "\xE7\x89\x88");
}

TEST(ConfigContext, IconAndAuthority) {
  const auto& icon = context().default_window_icon();
  // The optional is checked fatally before it is dereferenced below.
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);
  EXPECT_EQ(icon->rgba, default_window_icon());
  EXPECT_EQ(context().access_authority().catalogue().groups().size(), 12u);
  EXPECT_FALSE(context().access_authority().check_app_commands());
}

TEST(ConfigContext, DescriptionNamesTheEssentials) {
  const std::string text = describe_context(context());
  // Only these fragments are required, so the wording and order around them may change freely. The
  // figures come from elsewhere in the context: the window size, the 12 catalogue groups and the
  // 113 allowed commands are each checked by another test as well.
  for (const std::string& part :
       {std::string("Tarnwick 0.1.1"), std::string("com.tarnwick.desktop"),
        std::string(build::kServiceOrigin) + "/", std::string("1440 x 900"),
        std::string("12 groups"), std::string("368 permissions"), std::string("113 allowed")}) {
    EXPECT_THAT(text, HasSubstr(part));
  }
}

TEST(ConfigRecordMake, RejectsOriginsThatAreNotOrigins) {
  // An origin is a scheme, a host and an optional port, nothing more. The cases break this in
  // turn: empty text, no scheme, then a path, a query and a fragment after the host, no host at
  // all, and a scheme that takes no host.
  for (const char* origin : {"", "tarnwick.tw", "https://tarnwick.tw/app", "https://tarnwick.tw?x",
                             "https://tarnwick.tw#x", "https://", "mailto:a@b"}) {
    EXPECT_FALSE(make_configuration(origin).ok()) << '"' << origin << '"';
  }
  // Plain http and an explicit port are both accepted, and the port 8080 must survive into the
  // resulting URL, which differs from the input only by the final slash.
  for (const char* origin : {"https://tarnwick.tw", "http://127.0.0.1:8080"}) {
    auto config = make_configuration(origin);
    ASSERT_TRUE(config.ok()) << origin << ": " << config.error();
    EXPECT_EQ(config->build.frontend_source.href(), std::string(origin) + "/");
  }
}

}  // namespace
}  // namespace tarnwick::config
