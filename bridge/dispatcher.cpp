/*
 * Decides whether a page call may run and who handles it. dispatch checks the invoke key and the
 * sender's URL, classifies the origin, looks up a grant, and only then hands the call to a
 * registered service or to the application's handler. Refusals after the key check go back through
 * the responder, and a handler that returns false is reported as an unknown command. A JSON
 * payload may hold byte runs packed by parse_call_json, which are unpacked before handling unless
 * the service reads them packed.
 */
#include "bridge/dispatcher.h"

#include <iostream>

#include "bridge/byte_run_reader.h"
#include "bridge/page_api.h"
#include "bridge/script_escape.h"

namespace tarnwick::bridge {
namespace {

constexpr std::string_view kServicePrefix = "plugin:";
constexpr std::string_view kLocalhostSuffix = ".localhost";

// Gives the command the payload as the page wrote it (see parse_call_json).
void unpack_payload(PageCall& call) {
  // A body of raw bytes is not held as Json, so it passes through untouched.
  if (auto* payload = std::get_if<Json>(&call.body))
    unpack_byte_runs(*payload);
}

}  // namespace

std::string not_allowed_text(std::string_view full_command) {
  return "Command " + std::string(full_command) + " not allowed by ACL";
}

std::string plugin_not_found_text(std::string_view service) {
  return "plugin " + std::string(service) + " not found";
}

std::string command_not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

// "plugin:store|get|x" gives service "store" and command "get", the text from a second bar on
// being dropped. "plugin:store" has no bar and gives service "store" with an empty command.
CommandName split_command_name(std::string_view full_name) {
  CommandName name;
  if (!full_name.starts_with(kServicePrefix)) {
    name.command = std::string(full_name);
    return name;
  }
  name.is_service = true;
  std::string_view rest = full_name.substr(kServicePrefix.size());
  const auto bar = rest.find('|');
  name.service = std::string(rest.substr(0, bar));
  if (bar != std::string_view::npos) {
    std::string_view command = rest.substr(bar + 1);
    name.command = std::string(command.substr(0, command.find('|')));
  }
  return name;
}

Dispatcher::Dispatcher(std::string invoke_key, const config::AccessAuthority& authority,
                       Url frontend_base, BridgeHost& host, ServiceRegistry& services,
                       ApplicationCommandHandler app_handler)
    : m_invoke_key(std::move(invoke_key)),
      m_authority(authority),
      m_frontend_base(std::move(frontend_base)),
      m_host(host),
      m_services(services),
      m_app_handler(std::move(app_handler)) {}

config::CallOrigin Dispatcher::classify_origin(std::string_view url_text) const {
  auto url = parse_url(url_text);
  // A URL that does not parse counts as remote, so even an application command sent from it needs
  // a grant.
  if (!url)
    return config::CallOrigin::remote_page(std::string(url_text));
  const std::string& scheme = url->scheme();
  // The app protocol origin takes the https scheme for https callers and http otherwise, so
  // its scheme equals the caller's only for these two.
  const bool app_scheme = scheme == "http" || scheme == "https";
  const std::string hostname = url->hostname();

  const bool app_origin = app_scheme && hostname == page_api::kAppProtocolHost;
  // Scheme, host and port must all match, so the frontend's host on another port does not pass
  // this test.
  const bool frontend_origin = scheme == m_frontend_base.scheme() &&
                               hostname == m_frontend_base.hostname() &&
                               url->port() == m_frontend_base.port();
  bool protocol_origin = false;
  // The strict size comparison demands a name before the suffix: "ipc.localhost" asks the host
  // about "ipc", while ".localhost" alone asks nothing.
  if (app_scheme && hostname.size() > kLocalhostSuffix.size() &&
      std::string_view(hostname).ends_with(kLocalhostSuffix)) {
    protocol_origin = m_host.is_registered_protocol(
        std::string_view(hostname).substr(0, hostname.size() - kLocalhostSuffix.size()));
  }
  if (app_origin || frontend_origin || protocol_origin) {
    return config::CallOrigin::local_page(std::string(url_text));
  }
  return config::CallOrigin::remote_page(std::string(url_text));
}

void Dispatcher::dispatch(PageCall call, Responder responder) {
  if (call.invoke_key != m_invoke_key) {
    // The received key goes out quoted, so it stays on one line; the expected key never does.
    std::cerr << "tarnwick: a page call carried a wrong invoke key, received "
              << js_string_literal(call.invoke_key) << "; the call was dropped\n";
    return;
  }

  // A call nobody can be named the sender of (a message that came while no document was
  // committed) is refused whatever it asks, the fetch of queued data included.
  if (call.url.empty()) {
    responder.reject(not_allowed_text(call.command));
    return;
  }

  const config::CallOrigin origin = classify_origin(call.url);
  // The lookup takes the full name, service prefix included. Its result is not judged yet, because
  // some calls may run without a grant.
  auto grant = m_authority.lookup(call.command, call.window_label, call.webview_label, origin);
  const bool check_app_commands = m_authority.check_app_commands();

  CommandName name = split_command_name(call.command);
  // A service command needs a grant, except the channel fetch, where the queue itself checks that
  // the body belongs to the calling document. An application command needs one when the authority
  // checks such commands or the caller is remote; a local page with that check off may run it
  // without.
  const bool must_be_granted = name.is_service ? call.command != page_api::kChannelFetchFullName
                                               : (check_app_commands || !origin.local);
  if (must_be_granted && !grant) {
    responder.reject(not_allowed_text(call.command));
    return;
  }

  // Braced initializers run left to right, so the command name is copied before the call is moved
  // away. From here on only command_call holds the call and the responder. A call let through
  // without a grant carries an empty access list.
  CommandCall command_call{name.is_service ? name.command : call.command, std::move(call),
                           grant ? std::move(*grant) : std::vector<config::AccessEntry>{},
                           std::move(responder)};
  if (name.is_service) {
    // The grant was checked before this lookup, so a refused call gets the same text whether or
    // not the service exists.
    auto service = m_services.find(name.service);
    if (!service) {
      command_call.responder.reject(plugin_not_found_text(name.service));
      return;
    }
    // Unpacking builds one JSON value per byte, a cost spared to commands that can read the packed
    // form.
    if (!service->reads_packed_byte_runs(name.command))
      unpack_payload(command_call.call);
    if (!service->handle(command_call)) {
      command_call.responder.reject(command_not_found_text(name.command));
    }
    return;
  }
  unpack_payload(command_call.call);
  // Calling an empty std::function would throw, so a missing handler is tested first and reported
  // like an unknown command.
  if (!m_app_handler || !m_app_handler(command_call)) {
    command_call.responder.reject(command_not_found_text(command_call.command));
  }
}

}  // namespace tarnwick::bridge
