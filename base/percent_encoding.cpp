#include "base/percent_encoding.h"

namespace tarnwick {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool in_c0_control_set(unsigned char byte) {
  return byte <= 0x1F || byte >= 0x7F;
}

bool in_query_set(unsigned char byte) {
  return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '#' || byte == '<' ||
         byte == '>';
}

bool in_path_set(unsigned char byte) {
  return in_query_set(byte) || byte == '?' || byte == '^' || byte == '`' || byte == '{' ||
         byte == '}';
}

bool in_userinfo_set(unsigned char byte) {
  return in_path_set(byte) || byte == '/' || byte == ':' || byte == ';' || byte == '=' ||
         byte == '@' || (byte >= '[' && byte <= '^') || byte == '|';
}

}  // namespace

bool in_percent_encode_set(PercentEncodeSet set, unsigned char byte) {
  switch (set) {
    case PercentEncodeSet::kC0Control:
      return in_c0_control_set(byte);
    case PercentEncodeSet::kFragment:
      return in_c0_control_set(byte) || byte == ' ' || byte == '"' || byte == '<' || byte == '>' ||
             byte == '`';
    case PercentEncodeSet::kQuery:
      return in_query_set(byte);
    case PercentEncodeSet::kSpecialQuery:
      return in_query_set(byte) || byte == '\'';
    case PercentEncodeSet::kPath:
      return in_path_set(byte);
    case PercentEncodeSet::kUserinfo:
      return in_userinfo_set(byte);
    case PercentEncodeSet::kComponent:
      // The range '$' to '&' brings in '%', which no other set holds: "%41" becomes "%2541" here
      // but stays "%41" under the rest.
      return in_userinfo_set(byte) || (byte >= '$' && byte <= '&') || byte == '+' || byte == ',';
  }
  return true;
}

void append_percent_encoded(std::string& out, std::string_view bytes, PercentEncodeSet set) {
  for (char c : bytes) {
    // Where char is signed, a byte such as 0xE9 would be negative, and the shift below would index
    // before the digit table.
    const auto byte = static_cast<unsigned char>(c);
    if (in_percent_encode_set(set, byte)) {
      out += '%';
      out += kUpperHex[byte >> 4];
      out += kUpperHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
}

std::string percent_encode(std::string_view bytes, PercentEncodeSet set) {
  std::string out;
  out.reserve(bytes.size());
  append_percent_encoded(out, bytes, set);
  return out;
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Both digits must lie inside the input, so a trailing "%4" is copied unchanged.
    if (input[i] == '%' && i + 2 < input.size() && hex_digit_value(input[i + 1]) >= 0 &&
        hex_digit_value(input[i + 2]) >= 0) {
      out += static_cast<char>(hex_digit_value(input[i + 1]) * 16 + hex_digit_value(input[i + 2]));
      // Steps over both digits, so decoded output is not decoded again: "%2541" gives "%41".
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace tarnwick
