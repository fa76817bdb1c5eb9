#include "bridge/endpoint_request_parser.h"

#include <unicode/utf8.h>

#include "base/json.h"
#include "base/media_type.h"
#include "base/percent_encoding.h"
#include "base/url.h"
#include "bridge/byte_run_reader.h"
#include "bridge/decimal_id.h"
#include "bridge/page_api.h"

namespace tarnwick::bridge {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJsonType = "application/json";

// A header that must be present and read as text.
Result<std::string_view> text_header(const HttpHeaders& headers, std::string_view name) {
  auto value = headers.get(name);
  if (!value)
    return fail(missing_header_text(name));
  // A header that is present but not visible ASCII fails with its own text, distinct from the one
  // for a missing header.
  if (!is_visible_ascii(*value))
    return fail(header_not_text_text(name));
  return *value;
}

Result<std::uint32_t> id_header(const HttpHeaders& headers, std::string_view name) {
  auto text = text_header(headers, name);
  if (!text)
    return text.take_error();
  // The number must also fit 32 bits: "4294967295" is accepted, while "4294967296" fails with the
  // same text as letters would.
  auto id = parse_decimal_u32(*text);
  if (!id)
    return fail(header_not_numeric_text(name));
  return *id;
}

// The essence of the request's content type; parameters play no part, so
// "application/json; charset=utf-8" is read as JSON.
Result<std::string> content_type_essence(const HttpHeaders& headers) {
  auto value = headers.get("Content-Type");
  // A missing or unreadable content type means raw bytes, not a failure. Only a readable value
  // that does not parse as a media type is refused.
  if (!value || !is_visible_ascii(*value))
    return std::string(kOctetStream);
  auto media_type = parse_media_type(*value);
  if (!media_type)
    return fail("unknown content type");
  return media_type->essence();
}

}  // namespace

std::string missing_header_text(std::string_view header) {
  return "missing " + std::string(header) + " header";
}

std::string header_not_text_text(std::string_view header) {
  return std::string(header) + " header value must be a string";
}

std::string header_not_numeric_text(std::string_view header) {
  return std::string(header) + " header value must be a numeric string";
}

// U8_NEXT moves i past one sequence and makes c negative when it is ill-formed. Well-formed
// sequences are copied byte for byte and each ill-formed one becomes U+FFFD, so the output can
// outgrow the reserved size: the three bytes 'a', 0xFF, 'b' become five.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::int64_t length = static_cast<std::int64_t>(bytes.size());
  std::int64_t i = 0;
  while (i < length) {
    const std::int64_t start = i;
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(
          bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
  }
  return out;
}

Result<PageCall> parse_endpoint_request(const EndpointRequest& request) {
  PageCall call;
  std::string_view path = request.path;
  if (!path.empty() && path.front() == '/')
    path.remove_prefix(1);
  call.command = utf8_lossy(percent_decode(path));

  auto content_type = content_type_essence(request.headers);
  if (!content_type)
    return content_type.take_error();

  auto invoke_key = text_header(request.headers, page_api::kInvokeKeyHeader);
  if (!invoke_key)
    return invoke_key.take_error();
  call.invoke_key = std::string(*invoke_key);

  auto origin = request.headers.get("Origin");
  if (!origin)
    return fail("missing Origin header");
  if (!is_visible_ascii(*origin))
    return fail("Origin header value must be a string");
  auto origin_url = parse_url(*origin);
  if (!origin_url)
    return fail("Origin header is not a valid URL");
  call.url = origin_url->href();

  auto callback = id_header(request.headers, page_api::kCallbackIdHeader);
  if (!callback)
    return callback.take_error();
  call.callback = *callback;
  auto error = id_header(request.headers, page_api::kErrorIdHeader);
  if (!error)
    return error.take_error();
  call.error = *error;

  if (*content_type == kOctetStream) {
    call.body = request.body;
  } else if (*content_type == kJsonType) {
    if (request.body.empty()) {
      call.body = Json::object();
    } else {
      auto body = parse_call_json(std::string_view(
          reinterpret_cast<const char*>(request.body.data()), request.body.size()));
      if (!body)
        return body.take_error();
      call.body = std::move(body).value();
    }
  } else {
    return fail("content type " + *content_type + " is not implemented");
  }
  call.headers = request.headers;
  return call;
}

}  // namespace tarnwick::bridge
