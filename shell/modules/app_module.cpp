#include "shell/modules/app_module.h"

#include "bridge/arguments.h"
#include "bridge/channel.h"
#include "bridge/settle.h"
#include "config/application_context.h"
#include "shell/modules/bundle_marker.h"
#include "tarnwick/build_settings.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

Result<Json> register_listener(const bridge::CommandCall& call) {
  auto event = bridge::read_string_arg(call, "event");
  if (!event)
    return event.take_error();
  auto handler = bridge::read_arg<std::uint32_t>(call, "handler", bridge::read_channel_reference);
  if (!handler)
    return handler.take_error();
  return Json(nullptr);
}

Result<Json> remove_listener(const bridge::CommandCall& call) {
  auto event = bridge::read_string_arg(call, "event");
  if (!event)
    return event.take_error();
  auto channel = bridge::read_u32_arg(call, "channelId");
  if (!channel)
    return channel.take_error();
  return Json(nullptr);
}

}  // namespace

Result<void> AppModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

bool AppModule::handle(bridge::CommandCall& call) {
  if (!m_app.valid())
    return false;
  const config::Identity& identity = m_app.context().configuration().identity;
  const std::string_view command = call.command;
  Result<Json> answer = Json(nullptr);
  if (command == "name") {
    answer = Json(identity.product_name);
  } else if (command == "version") {
    answer = Json(identity.version);
  } else if (command == "identifier") {
    answer = Json(identity.identifier);
  } else if (command == "shell_version") {
    answer = Json(std::string(build::kProjectVersion));
  } else if (command == "bundle_type") {
    const std::optional<std::string> kind = bundle_kind();
    answer = kind ? Json(*kind) : Json(nullptr);
  } else if (command == "supports_multiple_windows") {
    answer = Json(true);
  } else if (command == "register_listener") {
    answer = register_listener(call);
  } else if (command == "remove_listener") {
    answer = remove_listener(call);
  } else {
    return false;
  }
  bridge::settle(call.responder, answer);
  return true;
}

}  // namespace tarnwick::shell
