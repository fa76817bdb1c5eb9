// Shared pieces of the bridge tests: an access authority granting a list of commands to local
// pages in chosen windows, and a service whose commands answer in each of the outcome kinds.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/glob.h"
#include "bridge/service.h"
#include "config/access_authority.h"

namespace tarnwick::bridge::testing {

inline std::unique_ptr<config::AccessAuthority> local_authority(
    const std::vector<std::string>& commands,
    const std::vector<std::string>& windows = {"main", "mini"}, bool check_app_commands = false) {
  config::AccessEntry entry{config::OriginClass::local(), {}, {}, std::nullopt};
  for (const auto& window : windows)
    entry.windows.push_back(GlobPattern::compile(window).value());
  config::AccessTable table;
  for (const auto& command : commands)
    table.allowed[command].push_back(entry);
  return std::make_unique<config::AccessAuthority>(config::PermissionCatalogue::build(),
                                                   std::move(table), config::ScopeStore{},
                                                   check_app_commands);
}

// Commands: "echo" resolves with the payload; "fail" rejects with "boom"; "text" answers the
// payload's "text" member as JSON text; "bytes" answers `size` bytes. Records what ran.
class TestService : public Service {
 public:
  explicit TestService(std::string name = "test") : m_name(std::move(name)) {}
  std::string_view name() const override { return m_name; }
  bool handle(CommandCall& call) override {
    const Json* payload = std::get_if<Json>(&call.call.body);
    if (call.command == "echo") {
      call.responder.resolve(payload ? *payload : Json());
    } else if (call.command == "fail") {
      call.responder.reject("boom");
    } else if (call.command == "text") {
      call.responder.respond(CallOutcome::ok_json_text(payload->at("text").get<std::string>()));
    } else if (call.command == "bytes") {
      call.responder.respond(
          CallOutcome::ok_bytes(Bytes(payload->at("size").get<std::size_t>(), 7)));
    } else {
      return false;
    }
    ran.push_back(call.command);
    return true;
  }
  std::vector<std::string> ran;

 private:
  std::string m_name;
};

}  // namespace tarnwick::bridge::testing
