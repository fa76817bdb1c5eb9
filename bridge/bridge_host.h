// What the bridge needs from the window shell: web views by label, script evaluation in them,
// and the names of the custom protocols they register.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::bridge {

// Implemented by the shell. Every member may be called from any thread.
class BridgeHost {
 public:
  virtual ~BridgeHost() = default;
  // Whether a web view with this label exists now.
  virtual bool has_webview(std::string_view webview_label) const = 0;
  // Evaluates a script in the web view; dropped silently when the web view is gone.
  virtual void evaluate_script(std::string_view webview_label, std::string script) = 0;
  // Labels of every existing web view.
  virtual std::vector<std::string> webview_labels() const = 0;
  // Whether the web views register a custom protocol of this name (such as "ipc").
  virtual bool is_registered_protocol(std::string_view name) const = 0;
};

}  // namespace tarnwick::bridge
