// What the bridge needs from the window shell: web views by label, the document each shows,
// script evaluation in them, and the names of the custom protocols they register.
//
// Documents. Each document a web view's main frame commits gets a number of its own, never
// reused in the process (a web view that has committed nothing yet has one too). Whatever the
// bridge sends to a page (replies, event deliveries, channel messages) names the document it is
// meant for and is dropped when the web view has moved on to another document by then.
#pragma once

#include <cstdint>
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
  // The number of the document the web view shows now; 0 when there is no such web view.
  virtual std::uint64_t current_document(std::string_view webview_label) const = 0;
  // Evaluates a script in the web view if it still shows `document` when the script gets
  // there; dropped silently otherwise (the web view is gone or shows another document).
  virtual void evaluate_script(std::string_view webview_label, std::uint64_t document,
                               std::string script) = 0;
  // Labels of every existing web view.
  virtual std::vector<std::string> webview_labels() const = 0;
  // Whether the web views register a custom protocol of this name (such as "ipc").
  virtual bool is_registered_protocol(std::string_view name) const = 0;
};

}  // namespace tarnwick::bridge
