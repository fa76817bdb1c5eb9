// Percent-encoding and percent-decoding of byte strings, with the encode sets the URL parser uses.
// Plain functions over values; any thread may call them.
#pragma once

#include <string>
#include <string_view>

namespace tarnwick {

// The value of an ASCII hex digit (either case), or -1 for any other character.
constexpr int hex_digit_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The sets of bytes that a URL component writes as "%XX". Each set contains the one above it in
// this list, except kFragment, which only shares the C0-control bytes with the others.
enum class PercentEncodeSet {
  kC0Control,     // bytes 0x00-0x1F and 0x7F-0xFF
  kFragment,      // C0 control plus space " < > `
  kQuery,         // C0 control plus space " # < >
  kSpecialQuery,  // query plus '
  kPath,          // query plus ? ^ ` { }
  kUserinfo,      // path plus / : ; = @ [ \ ] |
  kComponent,     // userinfo plus $ % & + ,
};

// True when `byte` must be written as "%XX" under `set`.
bool in_percent_encode_set(PercentEncodeSet set, unsigned char byte);

// Appends `bytes` to `out`, writing each byte of `set` as "%XX" with upper-case hex digits.
void append_percent_encoded(std::string& out, std::string_view bytes, PercentEncodeSet set);

// `bytes` with each byte of `set` written as "%XX".
std::string percent_encode(std::string_view bytes, PercentEncodeSet set);

// Percent-decoding of bytes (used for request paths): "%41" -> "A"; invalid sequences kept as is.
std::string percent_decode(std::string_view input);

}  // namespace tarnwick
