#include "platform/win32/webview2_requests.h"

#include <algorithm>
#include <cctype>

namespace tarnwick::win32 {
namespace {

// The leading dot belongs to the suffix: "applocalhost" does not match, and cutting the suffix
// leaves the bare name.
constexpr std::string_view kLocalhostSuffix = ".localhost";

// The sizes are compared first because std::equal takes no end for b and would read past a shorter
// one. The casts are needed since std::tolower is undefined for negative char values.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string without_line_breaks(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n')
      clean.push_back(c);
  }
  return clean;
}

}  // namespace

std::vector<std::string> protocol_request_filters(const std::vector<std::string>& protocols,
                                                  bool https_scheme) {
  std::vector<std::string> filters;
  filters.reserve(protocols.size());
  for (const std::string& protocol : protocols) {
    filters.push_back(std::string(https_scheme ? "https" : "http") + "://" + protocol +
                      std::string(kLocalhostSuffix) + "/*");
  }
  return filters;
}

std::optional<ProtocolTarget> protocol_target(std::string_view url) {
  std::size_t start = 0;
  if (url.size() >= 7 && equals_ignoring_case(url.substr(0, 7), "http://")) {
    start = 7;
  } else if (url.size() >= 8 && equals_ignoring_case(url.substr(0, 8), "https://")) {
    start = 8;
  } else {
    return std::nullopt;
  }
  const std::size_t host_end = std::min(url.find_first_of("/?#", start), url.size());
  std::string_view host = url.substr(start, host_end - start);
  if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos)
    host = host.substr(0, colon);
  // With "<=" a host that is only ".localhost" is refused for its empty name, and the subtraction
  // below cannot wrap around for shorter hosts.
  if (host.size() <= kLocalhostSuffix.size() ||
      !equals_ignoring_case(host.substr(host.size() - kLocalhostSuffix.size()), kLocalhostSuffix)) {
    return std::nullopt;
  }
  ProtocolTarget target;
  target.protocol = std::string(host.substr(0, host.size() - kLocalhostSuffix.size()));
  // Just one label may stand before the suffix, so "a.b.localhost" names no protocol.
  if (target.protocol.find('.') != std::string::npos)
    return std::nullopt;
  std::transform(target.protocol.begin(), target.protocol.end(), target.protocol.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (host_end < url.size() && url[host_end] == '/') {
    const std::size_t path_end = std::min(url.find_first_of("?#", host_end), url.size());
    target.path = std::string(url.substr(host_end, path_end - host_end));
  } else {
    target.path = "/";
  }
  return target;
}

std::string_view reason_phrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 500:
      return "Internal Server Error";
    default:
      return "";
  }
}

std::string response_header_block(const HttpHeaders& headers) {
  std::string block;
  for (const auto& [name, value] : headers.fields()) {
    if (!block.empty())
      block += "\r\n";
    block += without_line_breaks(name);
    block += ": ";
    block += without_line_breaks(value);
  }
  return block;
}

}  // namespace tarnwick::win32
