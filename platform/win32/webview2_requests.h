// The command endpoint on WebView2: which addresses the web view hands to the program, what a
// request's address names, and the texts a response is built from (status line reason, header
// block). No Windows header: tested on every build.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/http_headers.h"

namespace tarnwick::win32 {

// The resource filters for the custom protocols: "http://<name>.localhost/*" each (https when
// the web view serves them on https). Pure; any thread.
std::vector<std::string> protocol_request_filters(const std::vector<std::string>& protocols,
                                                  bool https_scheme);

// What a request address names: the custom protocol (the host's first label before
// ".localhost") and the path, still percent-encoded, with its leading '/' ("/" when it has
// none); query and fragment are not part of it.
struct ProtocolTarget {
  std::string protocol;
  std::string path;
  friend bool operator==(const ProtocolTarget&, const ProtocolTarget&) = default;
};

// Unset when `url` is not "<http|https>://<name>.localhost[:port][/path...]". Pure; any thread.
std::optional<ProtocolTarget> protocol_target(std::string_view url);

// The reason phrase of an HTTP status ("OK", "Method Not Allowed", ...); "" for codes without
// a common phrase. Pure; any thread.
std::string_view reason_phrase(int status);

// The response headers as WebView2 takes them: "Name: value" lines joined by CRLF, as they are
// (the web view's rules, such as the allowed origin, are applied before). Line breaks inside a
// name or value are dropped (they would forge headers). Pure; any thread.
std::string response_header_block(const HttpHeaders& headers);

}  // namespace tarnwick::win32
