#include "bridge/page_call.h"

#include "base/json.h"

namespace tarnwick::bridge {

CallOutcome CallOutcome::ok(const Json& value) {
  return ok_json_text(dump_json(value));
}

CallOutcome CallOutcome::ok_json_text(std::string text) {
  CallOutcome outcome;
  outcome.kind = Kind::kOkJson;
  outcome.json_text = std::move(text);
  return outcome;
}

CallOutcome CallOutcome::ok_bytes(Bytes bytes) {
  CallOutcome outcome;
  outcome.kind = Kind::kOkBytes;
  outcome.bytes = std::move(bytes);
  return outcome;
}

CallOutcome CallOutcome::reject(Json value) {
  CallOutcome outcome;
  outcome.kind = Kind::kError;
  // A fresh outcome holds the text "null", which an error must not carry.
  outcome.json_text.clear();
  outcome.error_value = std::move(value);
  return outcome;
}

}  // namespace tarnwick::bridge
