// Host parsing and serialization for URLs: domains (through IDNA), IPv4 addresses with their
// decimal, octal and hex parts, bracketed IPv6 addresses, and opaque hosts of non-special
// schemes. Plain functions over values; any thread may call them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick {

// An IPv6 address as eight 16-bit pieces, most significant first.
using Ipv6Address = std::array<std::uint16_t, 8>;

// True for a code point no host may hold: NUL, tab, LF, CR, space, # / : < > ? @ [ \ ] ^ |.
bool is_forbidden_host_code_point(char32_t c);

// True for a code point no domain may hold: the forbidden host code points, C0 controls, % and DEL.
bool is_forbidden_domain_code_point(char32_t c);

// Parses the host part of a URL (UTF-8, still percent-encoded) and returns its serialization:
// a lower-case ASCII domain, a dotted IPv4 address, "[...]" IPv6, or an opaque host (when
// `is_opaque`, for non-special schemes). Fails with a text saying why the host is invalid.
Result<std::string> parse_host(std::string_view input, bool is_opaque);

// True when the last dot-separated label (ignoring one trailing dot) looks like a number, so the
// host must be read as an IPv4 address.
bool ends_in_a_number(std::string_view domain);

// Parses an IPv4 host of one to four numbers, each decimal, octal ("0" prefix) or hex ("0x").
Result<std::uint32_t> parse_ipv4(std::string_view input);

// Parses the text between the brackets of an IPv6 host, with "::" compression and an optional
// trailing dotted IPv4 part.
Result<Ipv6Address> parse_ipv6(std::string_view input);

// "a.b.c.d".
std::string serialize_ipv4(std::uint32_t address);

// Lower-case hex pieces with the first longest run of two or more zero pieces written as "::";
// no brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace tarnwick
