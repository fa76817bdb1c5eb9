/*
 * Checks fill_script_template, which replaces __TEMPLATE_name__ with a JSON.parse expression and
 * __RAW_name__ with text as it stands. Filling is a single pass, and a placeholder that cannot be
 * filled makes the whole call fail with an error that names it or calls it malformed.
 */
#include "bridge/script_template.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace tarnwick::bridge {
namespace {

using nlohmann::json;

TEST(ScriptTemplate, FillsBothKindsAndLeavesFilledTextAlone) {
  ScriptTemplateValues values;
  // Each value looks like a placeholder of the other kind. If filled text were scanned again,
  // these would be replaced too; the expected result keeps both as they are.
  values.json["os_name"] = "__RAW_body__";
  values.raw["body"] = "f(__TEMPLATE_os_name__);";
  const auto filled = fill_script_template(
      "const os = __TEMPLATE_os_name__; __RAW_body__ __TEMPLATE_os_name__", values);
  ASSERT_TRUE(filled.ok()) << filled.error();
  EXPECT_EQ(*filled, R"(const os = JSON.parse('"__RAW_body__"'); f(__TEMPLATE_os_name__); )"
                     R"(JSON.parse('"__RAW_body__"'))");

  // Double underscores alone do not make a placeholder, so the page's own globals pass through
  // even when no values are given.
  const auto untouched = fill_script_template("a __toBridge__ b __TARNWICK_BRIDGE__", {});
  ASSERT_TRUE(untouched.ok()) << untouched.error();
  EXPECT_EQ(*untouched, "a __toBridge__ b __TARNWICK_BRIDGE__");
}

TEST(ScriptTemplate, RefusesPlaceholdersItCannotFill) {
  ScriptTemplateValues values;
  values.json["os_name"] = "windows";
  values.raw["body"] = "";
  struct Case {
    const char* script;
    const char* error_part;
  };
  // The first three are well formed but name nothing of their kind. The last three have no closing
  // underscores, an empty name, and a space inside the name.
  const Case cases[] = {
      {"x = __TEMPLATE_os_nmae__;", "__TEMPLATE_os_nmae__"},
      {"__RAW_os_name__", "__RAW_os_name__"},      // the name exists, but as JSON only
      {"__TEMPLATE_body__", "__TEMPLATE_body__"},  // and this one as raw only
      {"ok __TEMPLATE_os_name__ then __TEMPLATE_", "malformed"},
      {"__RAW____", "malformed"},
      {"__TEMPLATE_os name__", "malformed"},
  };
  for (const Case& c : cases) {
    const auto filled = fill_script_template(c.script, values);
    ASSERT_FALSE(filled.ok()) << c.script;
    EXPECT_NE(filled.error().find(c.error_part), std::string::npos) << filled.error();
  }
}

}  // namespace
}  // namespace tarnwick::bridge
