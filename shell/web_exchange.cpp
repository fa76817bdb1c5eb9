#include "shell/web_exchange.h"

#include <utility>

namespace tarnwick::shell {

EndpointResponse plain_response(int status, std::string_view text, const WebRules& rules) {
  EndpointResponse response;
  response.status = status;
  response.headers.set("Content-Type", "text/plain");
  response.body.assign(text.begin(), text.end());
  return with_rules(std::move(response), rules);
}

EndpointResponse failure_response(std::string_view text, const WebRules& rules) {
  return plain_response(500, text, rules);
}

EndpointResponse with_rules(EndpointResponse response, const WebRules& rules) {
  if (rules.endpoint_allow_origin && !response.headers.get("Access-Control-Allow-Origin"))
    response.headers.set("Access-Control-Allow-Origin", *rules.endpoint_allow_origin);
  return response;
}

}  // namespace tarnwick::shell
