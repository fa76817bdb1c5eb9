#include "platform/win32/top_frame_guard.h"

#include <cstdio>
#include <cstdlib>

#include "tarnwick/embedded_scripts.h"

namespace tarnwick::win32 {
namespace {

// Where the guarded script goes in the template: its one placeholder.
constexpr std::string_view kScriptPlaceholder = "__RAW_script__";

}  // namespace

std::string guard_for_top_frame(std::string_view script) {
  const std::string_view guard = embedded::platform_win32_scripts_top_frame_guard_js;
  const std::size_t at = guard.find(kScriptPlaceholder);
  if (at == std::string_view::npos) {
    // The template is compiled in and has exactly this placeholder: a fault of this build.
    std::fprintf(stderr, "top_frame_guard.js: no %s placeholder\n",
                 std::string(kScriptPlaceholder).c_str());
    std::abort();
  }
  std::string guarded;
  guarded.reserve(guard.size() + script.size());
  guarded.append(guard.substr(0, at));
  guarded.append(script);  // as it is: the script's own text is not searched again
  guarded.append(guard.substr(at + kScriptPlaceholder.size()));
  return guarded;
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
