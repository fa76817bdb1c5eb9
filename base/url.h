// URL records and the WHATWG basic URL parser: parsing absolute and relative URLs (against a
// base), host parsing with IDNA, path normalisation, and the serializations of each component
// as the URL API exposes them. Url is a value type; any thread may use it, and concurrent reads
// of one Url are safe. Including this header also offers domain_to_ascii() (base/idna.h) and
// percent_decode() (base/percent_encoding.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/idna.h"
#include "base/percent_encoding.h"
#include "base/result.h"

namespace tarnwick {

// A parsed URL, as parse_url() makes it; the getters return the components the way the
// URL API serializes them ("" for absent parts).
class Url {
 public:
  std::string href() const;      // The whole URL, serialized.
  std::string origin() const;    // ASCII serialization of the origin, "null" when opaque.
  std::string protocol() const;  // The scheme and a colon, e.g. "https:".
  std::string username() const;  // The percent-encoded user name, "" when none.
  std::string password() const;  // The percent-encoded password, "" when none.
  std::string host() const;      // hostname plus ":port" when a port is set.
  std::string hostname() const;  // The serialized host ("[::1]" for IPv6), "" when none.
  std::string port() const;      // The port in decimal; "" when default/absent.
  std::string pathname() const;  // The serialized path: "/a/b", or the opaque path as is.
  std::string search() const;    // "?" and the query, "" when the query is absent or empty.
  std::string hash() const;      // "#" and the fragment, "" when absent or empty.
  const std::string& scheme() const { return m_scheme; }  // The scheme, e.g. "https" (no colon).
  std::optional<std::uint16_t> port_number() const { return m_port; }  // Explicit non-default port.
  bool is_special() const;  // True for http, https, ws, wss, ftp and file.
  bool has_opaque_path() const { return m_has_opaque_path; }  // e.g. "mailto:x", "data:,a".

 private:
  friend class UrlParser;

  std::string m_scheme;
  std::string m_username;
  std::string m_password;
  std::optional<std::string> m_host;  // Serialized host; absent for e.g. "mailto:x".
  std::optional<std::uint16_t> m_port;
  bool m_has_opaque_path = false;
  std::string m_opaque_path;                 // Used when m_has_opaque_path.
  std::vector<std::string> m_path_segments;  // Used otherwise.
  std::optional<std::string> m_query;
  std::optional<std::string> m_fragment;
};

// Parses `input` (optionally against `base`) with the basic URL parser; failure text names why.
// Input is UTF-8; ill-formed sequences are read as U+FFFD.
Result<Url> parse_url(std::string_view input, const Url* base = nullptr);

// Parses `base` first, then `input` against it; fails when either does not parse.
Result<Url> parse_url(std::string_view input, std::string_view base);

}  // namespace tarnwick
