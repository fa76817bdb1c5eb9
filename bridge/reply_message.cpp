/*
 * Builds reply texts by plain concatenation around an already serialised JSON value, which is not
 * checked here, so callers must pass valid JSON.
 */
#include "bridge/reply_message.h"

namespace tarnwick::bridge {
namespace {

std::string tagged(std::string_view tag, std::string_view json_text) {
  std::string text;
  // The framing takes five characters, so this reserve covers the whole text.
  text.reserve(json_text.size() + tag.size() + 6);
  text += "[\"";
  text += tag;
  text += "\",";
  text += json_text;
  text += ']';
  return text;
}

}  // namespace

std::string ok_reply_text(std::string_view json_text) {
  return tagged("ok", json_text);
}

std::string error_reply_text(std::string_view json_text) {
  return tagged("error", json_text);
}

std::string fetch_reply_text(std::uint32_t data_id) {
  return tagged("fetch", std::to_string(data_id));
}

}  // namespace tarnwick::bridge
