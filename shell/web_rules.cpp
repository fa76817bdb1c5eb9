#include "shell/web_rules.h"

namespace tarnwick::shell {

bool automation_requested(const char* variable_value) {
  return variable_value != nullptr && std::string_view(variable_value) == "true";
}

WebRules program_web_rules(bool automation) {
  WebRules rules;
  rules.endpoint_allow_origin = "*";
  rules.deny_permission_requests = true;
  rules.refuse_new_windows = true;
  rules.cancel_downloads = true;
  rules.engine_error_page = false;
  rules.remote_automation = automation;
  return rules;
}

}  // namespace tarnwick::shell
