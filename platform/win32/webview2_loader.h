// Microsoft's WebView2 loader (WebView2Loader.dll, shipped beside the executable): loaded from
// the executable's folder and its functions found by name, so the program starts, and can say
// what is missing, where the loader or the runtime is absent. The loader itself honours
// Microsoft's documented environment and policy overrides.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "base/result.h"

namespace tarnwick::win32 {

// Main thread.
class WebView2Loader {
 public:
  // Loads the DLL and asks it once for the installed runtime's version.
  static Result<WebView2Loader> load();

  // The installed runtime's version, unset when none was found.
  const std::optional<std::string>& runtime_version() const { return m_runtime_version; }
  // CreateCoreWebView2EnvironmentWithOptions, for the web view layer.
  FARPROC create_environment_function() const { return m_create_environment; }

 private:
  HMODULE m_module = nullptr;  // kept loaded for the life of the process
  FARPROC m_create_environment = nullptr;
  std::optional<std::string> m_runtime_version;
};

}  // namespace tarnwick::win32
