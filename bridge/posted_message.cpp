/*
 * Turns the text of a posted call into a PostedMessage, or into a failure text that describes the
 * first problem found. The text is parsed, the payload is set aside, and the rest is unpacked and
 * read field by field in a fixed order: cmd, callback, error, payload, options, invoke key. Small
 * readers check one field each and hand their failure up through Result, so a message with several
 * faults reports the earliest in that order. The options are written straight into the message
 * being built.
 */
#include "bridge/posted_message.h"

#include <utility>

#include "base/json.h"
#include "bridge/arguments.h"
#include "bridge/byte_run_reader.h"
#include "bridge/page_api.h"

namespace tarnwick::bridge {
namespace {

std::string field_text(std::string_view field, std::string_view problem) {
  return "field `" + std::string(field) + "`: " + std::string(problem);
}

std::string wrong_type(std::string_view field, const Json& value, std::string_view wanted) {
  return field_text(field, wrong_type_reason(value, wanted));
}

// The returned pointer refers into `object`, so it holds only while that object is alive and
// unchanged. A field that is present with the value null counts as found; the type checks are left
// to the callers.
Result<const Json*> required_field(const Json& object, std::string_view field) {
  auto it = object.find(field);
  if (it == object.end())
    return fail("missing field `" + std::string(field) + "`");
  return &*it;
}

Result<std::string> string_field(const Json& object, std::string_view field) {
  auto value = required_field(object, field);
  if (!value)
    return value.take_error();
  if (!(*value)->is_string())
    return fail(wrong_type(field, **value, "a string"));
  return (*value)->get<std::string>();
}

Result<std::uint32_t> id_field(const Json& object, std::string_view field) {
  auto value = required_field(object, field);
  if (!value)
    return value.take_error();
  auto id = read_u32_value(**value);
  // The number reader does not know which field it reads, so the field's name is put in front of
  // its reason here.
  if (!id)
    return fail(field_text(field, id.error()));
  return id;
}

std::string invalid_header_text(std::string_view name, std::string_view value) {
  return "invalid header `" + std::string(name) + "` `" + std::string(value) + "`";
}

Result<void> read_options(const Json& message, PostedMessage& out) {
  auto options = message.find("options");
  // Missing and null options mean the same: the defaults in `out` stand. The two fields inside are
  // treated likewise, but a value of another wrong type fails the whole message.
  if (options == message.end() || options->is_null())
    return success();
  if (!options->is_object())
    return fail(wrong_type("options", *options, "an object"));

  auto blocked = options->find("customProtocolIpcBlocked");
  if (blocked != options->end() && !blocked->is_null()) {
    if (!blocked->is_boolean()) {
      return fail(wrong_type("customProtocolIpcBlocked", *blocked, "a boolean"));
    }
    out.custom_protocol_ipc_blocked = blocked->get<bool>();
  }

  auto headers = options->find("headers");
  if (headers == options->end() || headers->is_null())
    return success();
  if (!headers->is_object())
    return fail(wrong_type("headers", *headers, "an object"));
  for (const auto& [name, value] : headers->items()) {
    // A value that is not a string is quoted as JSON in the failure: {"X-A": 1} gives "invalid
    // header `X-A` `1`".
    if (!value.is_string())
      return fail(invalid_header_text(name, dump_json(value)));
    const auto& text = value.get_ref<const std::string&>();
    if (!is_valid_header_name(name) || !is_valid_header_value(text)) {
      return fail(invalid_header_text(name, text));
    }
    // Headers are appended as the loop goes, so a bad one further on leaves `out` partly filled.
    // The caller then returns the error and drops `out`.
    out.headers.append(name, text);
  }
  return success();
}

}  // namespace

bool is_valid_header_name(std::string_view name) {
  if (name.empty())
    return false;
  for (char c : name) {
    // A colon, a space and bytes of 0x80 and above match none of these, so such names are refused.
    const bool token = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    if (!token)
      return false;
  }
  return true;
}

bool is_valid_header_value(std::string_view value) {
  for (char c : value) {
    // Plain char may be signed, and a byte such as 0xC3 would then compare as negative and fail
    // the < 0x20 test. As unsigned, bytes from 0x80 up pass, tab is let through, and CR, LF and
    // DEL are refused. An empty value passes.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
      return false;
  }
  return true;
}

Result<PostedMessage> read_posted_message(std::string_view text) {
  auto parsed = parse_call_json(text);
  if (!parsed)
    return parsed.take_error();
  Json message = std::move(parsed).value();
  if (!message.is_object()) {
    // A long byte array may have been parsed into a packed binary value. Unpacking first lets the
    // error name the kind of value the page wrote.
    unpack_byte_runs(message);
    return fail("invalid type: " + std::string(json_kind_name(message)) +
                ", expected a call message object");
  }
  // Only the payload keeps its byte arrays packed, for the command to read; the fields read
  // here see the message as written. A null stands in the payload's place meanwhile.
  Json payload_value;
  // The key stays in place with null as its value, so the presence check further down still finds
  // it. Without a payload nothing is inserted, and that check fails.
  if (auto it = message.find("payload"); it != message.end())
    payload_value = std::exchange(*it, nullptr);
  unpack_byte_runs(message);
  PostedMessage out;
  auto cmd = string_field(message, "cmd");
  if (!cmd)
    return cmd.take_error();
  out.cmd = std::move(cmd).value();
  auto callback = id_field(message, "callback");
  if (!callback)
    return callback.take_error();
  out.callback = *callback;
  auto error = id_field(message, "error");
  if (!error)
    return error.take_error();
  out.error = *error;
  // Only presence matters here: the pointer leads to the null placeholder, while the real value is
  // in payload_value. A payload the page wrote as null is therefore accepted.
  auto payload = required_field(message, "payload");
  if (!payload)
    return payload.take_error();
  out.payload = std::move(payload_value);
  auto options = read_options(message, out);
  if (!options)
    return options.take_error();
  // The key is only required to be a string; it is not compared with anything here.
  auto key = string_field(message, page_api::kInvokeKeyField);
  if (!key)
    return key.take_error();
  out.invoke_key = std::move(key).value();
  return out;
}

}  // namespace tarnwick::bridge
