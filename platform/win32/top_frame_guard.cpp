/*
 * Puts each script into the compiled-in guard template and returns the guarded texts as a list,
 * with the message shim ahead of the caller's scripts.
 */
#include "platform/win32/top_frame_guard.h"

#include <cstdio>
#include <cstdlib>

#include "bridge/script_template.h"
#include "tarnwick/embedded_scripts.h"

namespace tarnwick::win32 {

std::string guard_for_top_frame(std::string_view script) {
  bridge::ScriptTemplateValues values;
  values.raw["script"] = std::string(script);
  auto guarded =
      bridge::fill_script_template(embedded::platform_win32_scripts_top_frame_guard_js, values);
  if (!guarded) {
    // The template is compiled in and has exactly this placeholder: a fault of this build.
    std::fprintf(stderr, "top_frame_guard.js: %s\n", guarded.error().c_str());
    std::abort();
  }
  // The check above has ruled out the error case, so the text can be moved out without a copy.
  return std::move(guarded).value();
}

std::vector<std::string> document_scripts(const std::vector<std::string>& init_scripts) {
  std::vector<std::string> scripts;
  // One place more for the shim: three init scripts give four entries.
  scripts.reserve(init_scripts.size() + 1);
  scripts.push_back(guard_for_top_frame(embedded::platform_win32_scripts_post_message_js));
  for (const std::string& script : init_scripts)
    scripts.push_back(guard_for_top_frame(script));
  return scripts;
}

}  // namespace tarnwick::win32
