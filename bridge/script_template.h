// Fills the placeholders of a page-script template. "__TEMPLATE_<name>__" becomes the value's
// JSON, written as json_parse_expression() writes it (bridge/script_escape.h); "__RAW_<name>__"
// becomes a script text unchanged. Pure functions; any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/script_escape.h"
#include "nlohmann/json.hpp"

namespace tarnwick::bridge {

// The values of one template's placeholders, by name (the part between the prefix and "__").
struct ScriptTemplateValues {
  std::map<std::string, nlohmann::json, std::less<>> json;  // for __TEMPLATE_<name>__
  std::map<std::string, std::string, std::less<>> raw;      // for __RAW_<name>__
};

// The template with every placeholder replaced. Filled-in text is not searched again. Fails on
// a placeholder without a value, and on a placeholder prefix not followed by "<name>__".
Result<std::string> fill_script_template(std::string_view script,
                                         const ScriptTemplateValues& values);

}  // namespace tarnwick::bridge
