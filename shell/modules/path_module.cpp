#include "shell/modules/path_module.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/utf8_path.h"
#include "bridge/arguments.h"
#include "bridge/script_assembly.h"
#include "bridge/settle.h"
#include "config/application_context.h"
#include "shell/modules/base_directory.h"
#include "shell/modules/path_text.h"

namespace tarnwick::shell {
namespace {

using bridge::Json;

Result<std::vector<std::string>> read_text_list(const Json& value) {
  if (!value.is_array())
    return fail(bridge::wrong_type_reason(value, "a sequence"));
  std::vector<std::string> texts;
  for (const Json& item : value) {
    if (!item.is_string())
      return fail(bridge::wrong_type_reason(item, "a string"));
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

Result<std::vector<std::string>> read_paths(const bridge::CommandCall& call) {
  return bridge::read_arg<std::vector<std::string>>(call, "paths", read_text_list);
}

std::string current_directory() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  if (error)
    return {};
  return path_to_utf8(path);
}

Result<Json> resolve_directory(const AppHandle& app, PathStyle style,
                               const bridge::CommandCall& call) {
  auto number = bridge::read_u32_arg(call, "directory");
  if (!number)
    return number.take_error();
  auto below = bridge::read_optional_string_arg(call, "path");
  if (!below)
    return below.take_error();
  const std::optional<BaseDirectory> directory = base_directory_from_number(*number);
  if (!directory)
    return fail("unknown base directory " + std::to_string(*number));
  auto folder = locate_base_directory(*directory, app.system_info(), style,
                                      app.context().configuration().identity.identifier);
  if (!folder)
    return folder.take_error();
  if (!*below || (*below)->empty())
    return Json(*folder);
  return Json(join_paths(style, {*folder, **below}));
}

// A command that reads `path` and answers from it alone.
template <typename Answer>
Result<Json> from_path(const bridge::CommandCall& call, Answer answer) {
  auto path = bridge::read_string_arg(call, "path");
  if (!path)
    return path.take_error();
  return answer(*path);
}

Result<Json> text_or_error(Result<std::string> text) {
  if (!text)
    return text.take_error();
  return Json(*text);
}

}  // namespace

Result<void> PathModule::initialise(AppHandle app) {
  m_app = app;
  return success();
}

bool PathModule::handle(bridge::CommandCall& call) {
  if (!m_app.valid())
    return false;
  const PathStyle style = path_style_for(m_os_name);
  const std::string_view command = call.command;
  Result<Json> answer = Json(nullptr);
  if (command == "resolve_directory") {
    answer = resolve_directory(m_app, style, call);
  } else if (command == "resolve" || command == "join") {
    auto paths = read_paths(call);
    if (!paths) {
      answer = paths.take_error();
    } else if (command == "join") {
      answer = Json(join_paths(style, *paths));
    } else {
      answer = Json(resolve_paths(style, current_directory(), *paths));
    }
  } else if (command == "normalize") {
    answer = from_path(call, [style](const std::string& path) -> Result<Json> {
      return Json(normalize_path(style, path));
    });
  } else if (command == "dirname") {
    answer = from_path(
        call, [style](const std::string& path) { return text_or_error(parent_path(style, path)); });
  } else if (command == "extname") {
    answer = from_path(call, [style](const std::string& path) {
      return text_or_error(path_extension(style, path));
    });
  } else if (command == "basename") {
    answer = from_path(call, [style, &call](const std::string& path) -> Result<Json> {
      auto suffix = bridge::read_optional_string_arg(call, "ext");
      if (!suffix)
        return suffix.take_error();
      std::optional<std::string_view> ext;
      if (*suffix)
        ext = **suffix;
      return text_or_error(path_base_name(style, path, ext));
    });
  } else if (command == "is_absolute") {
    answer = from_path(call, [style](const std::string& path) -> Result<Json> {
      return Json(is_absolute_path(style, path));
    });
  } else {
    return false;
  }
  bridge::settle(call.responder, answer);
  return true;
}

std::string PathModule::page_script() const {
  // This must test for the same name as path_style_for(), or the separator told to pages would
  // differ from the one the commands write.
  const bool windows = m_os_name == "windows";
  return bridge::path_service_script(windows ? "\\" : "/", windows ? ";" : ":");
}

}  // namespace tarnwick::shell
