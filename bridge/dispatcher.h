// The one gate every page call passes before a command runs: it checks the invoke key,
// classifies the caller's origin, asks the access authority for a grant and hands the call to
// a service or to the application's command handler.
#pragma once

#include <string>
#include <string_view>

#include "base/url.h"
#include "bridge/bridge_host.h"
#include "bridge/page_call.h"
#include "bridge/service.h"
#include "bridge/service_registry.h"
#include "config/access_authority.h"
#include "config/call_origin.h"

namespace tarnwick::bridge {

// Refusal and lookup texts a page can receive.
std::string not_allowed_text(std::string_view full_command);  // "Command <name> not allowed by ACL"
std::string plugin_not_found_text(std::string_view service);  // "plugin <service> not found"
std::string command_not_found_text(std::string_view command);  // "Command <command> not found"

// A command name split into its parts: "plugin:<service>|<command>" or a bare application
// command (service empty, is_service false, command = the whole name).
struct CommandName {
  bool is_service = false;
  std::string service;
  std::string command;
};
CommandName split_command_name(std::string_view full_name);

// Lives for the application's life; dispatch() runs on the main thread. The references given
// to the constructor must outlive it.
class Dispatcher {
 public:
  Dispatcher(std::string invoke_key, const config::AccessAuthority& authority, Url frontend_base,
             BridgeHost& host, ServiceRegistry& services, ApplicationCommandHandler app_handler);

  // Checks and routes one call. The responder is run at most once, by the command or with a
  // refusal; on a wrong invoke key it is dropped unrun and the page gets no reply.
  void dispatch(PageCall call, Responder responder);

  // Whether a caller at this URL counts as a local page (the app protocol origin, the frontend
  // base URL's origin, or "<registered protocol>.localhost" on the app protocol's scheme).
  config::CallOrigin classify_origin(std::string_view url) const;

 private:
  std::string m_invoke_key;
  const config::AccessAuthority& m_authority;
  Url m_frontend_base;
  BridgeHost& m_host;
  ServiceRegistry& m_services;
  ApplicationCommandHandler m_app_handler;
};

}  // namespace tarnwick::bridge
