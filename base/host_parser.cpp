#include "base/host_parser.h"

#include <optional>
#include <vector>

#include "base/idna.h"
#include "base/percent_encoding.h"

namespace tarnwick {
namespace {

// Larger than any IPv4 number may be; parsed numbers stop growing here.
constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 40;

bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Splits on every '.', keeping empty items.
std::vector<std::string_view> split_on_dots(std::string_view text) {
  // The views point into the caller's text, so they must not outlive it. The result holds at least
  // one item, even for empty text, which is why callers may use back() unchecked; "a." gives "a"
  // and "".
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, dot - start));
    start = dot + 1;
  }
}

// One part of an IPv4 host: decimal, "0"-prefixed octal or "0x"-prefixed hex. Nothing when the
// part is empty or holds a digit outside its radix. Values saturate at kNumberCap.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  if (input.empty())
    return std::nullopt;
  int radix = 10;
  // Both prefix tests need two characters, so a lone "0" stays decimal. "0x" with nothing after it
  // passes here and yields 0, because the loop below then has no digit to refuse.
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : input) {
    const int digit = hex_digit_value(c);
    if (digit < 0 || digit >= radix)
      return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Capping after each digit keeps the next multiplication far below 64 bits, so a long number
    // cannot wrap round to a small valid one. The cap of 2^40 exceeds the largest limit in
    // parse_ipv4, 2^32, so a capped value still fails there.
    if (value > kNumberCap)
      value = kNumberCap;
  }
  return value;
}

// Opaque host of a non-special URL: no forbidden host code point; C0 controls and non-ASCII bytes
// are percent-encoded.
Result<std::string> parse_opaque_host(std::string_view input) {
  // '%' is not on the forbidden list, so escapes already in the input pass this check. Empty input
  // passes too and gives an empty host.
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return fail("invalid host: forbidden code point in host");
    }
  }
  return percent_encode(input, PercentEncodeSet::kC0Control);
}

}  // namespace

bool is_forbidden_host_code_point(char32_t c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_code_point(char32_t c) {
  // parse_host decodes percent escapes before this test is applied, so a '%' that remains is
  // refused, not decoded a second time.
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_on_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1)
      return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // All-digit labels are accepted before the number parser is asked, because it would refuse "09"
  // as bad octal. Such a host must still count as numeric, so that parse_ipv4 rejects it and it
  // does not pass as a domain.
  bool all_digits = !last.empty();
  for (char c : last)
    all_digits = all_digits && is_ascii_digit(c);
  if (all_digits)
    return true;
  return parse_ipv4_number(last).has_value();
}

Result<std::uint32_t> parse_ipv4(std::string_view input) {
  std::vector<std::string_view> parts = split_on_dots(input);
  // One trailing dot is allowed: "1.2.3.4." drops its empty last item. Any other empty part fails
  // as not a number.
  if (parts.back().empty() && parts.size() > 1)
    parts.pop_back();
  if (parts.size() > 4)
    return fail("invalid IPv4 address: more than four parts");
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const std::optional<std::uint64_t> number = parse_ipv4_number(part);
    if (!number)
      return fail("invalid IPv4 address: a part is not a number");
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255)
      return fail("invalid IPv4 address: a part is larger than 255");
  }
  const std::uint64_t last = numbers.back();
  // The last number fills all the bytes the earlier parts leave free. With two parts, as in
  // "127.1", it must be below 2^24; with four parts, below 2^8.
  if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) {
    return fail("invalid IPv4 address: the last part is too large");
  }
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    // Earlier parts go to the top bytes in order: "127.1" gives (127 << 24) + 1, which is
    // 127.0.0.1.
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

Result<Ipv6Address> parse_ipv6(std::string_view input) {
  static const Error kInvalid = fail("invalid IPv6 address");
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  // The character at `at`, or 0 past the end (NUL never belongs to an address).
  auto char_at = [&](std::size_t at) -> char { return at < input.size() ? input[at] : '\0'; };

  // A leading colon is valid only as half of "::". The compression takes up a piece index of its
  // own, so it stands for at least one zero piece; `compress` records the index just after it.
  if (char_at(pointer) == ':') {
    if (char_at(pointer + 1) != ':')
      return kInvalid;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  while (pointer < input.size()) {
    if (piece_index == 8)
      return kInvalid;
    // The colon that ends a piece is consumed with that piece, so a colon seen here is the second
    // of a "::". Only one is allowed, since two would leave the length of each gap undecided.
    if (char_at(pointer) == ':') {
      if (compress)
        return kInvalid;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    std::uint32_t value = 0;
    std::size_t length = 0;
    while (length < 4 && hex_digit_value(char_at(pointer)) >= 0) {
      value = value * 0x10 + static_cast<std::uint32_t>(hex_digit_value(char_at(pointer)));
      ++pointer;
      ++length;
    }
    if (char_at(pointer) == '.') {
      // A dotted IPv4 tail fills the last two pieces.
      if (length == 0)
        return kInvalid;
      // The digits just read as hex belong to the first decimal number, so the cursor goes back to
      // read them again. The tail needs two free pieces, hence an index of at most 6.
      pointer -= length;
      if (piece_index > 6)
        return kInvalid;
      int numbers_seen = 0;
      while (pointer < input.size()) {
        std::optional<std::uint32_t> ipv4_piece;
        if (numbers_seen > 0) {
          if (char_at(pointer) == '.' && numbers_seen < 4) {
            ++pointer;
          } else {
            return kInvalid;
          }
        }
        if (!is_ascii_digit(char_at(pointer)))
          return kInvalid;
        while (is_ascii_digit(char_at(pointer))) {
          const auto number = static_cast<std::uint32_t>(char_at(pointer) - '0');
          // An empty optional means no digit has been read yet. A value of 0 followed by another
          // digit is a leading zero, as in "01", and is refused. The 255 check after each digit
          // keeps the number small however many digits follow.
          if (!ipv4_piece) {
            ipv4_piece = number;
          } else if (*ipv4_piece == 0) {
            return kInvalid;
          } else {
            ipv4_piece = *ipv4_piece * 10 + number;
          }
          if (*ipv4_piece > 255)
            return kInvalid;
          ++pointer;
        }
        // Two decimal numbers share one piece: "1.2" first stores 1, then 1 * 0x100 + 2 = 0x0102.
        // The index therefore moves on after the second and fourth numbers.
        address[piece_index] =
            static_cast<std::uint16_t>(address[piece_index] * 0x100 + *ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4)
          ++piece_index;
      }
      if (numbers_seen != 4)
        return kInvalid;
      break;
    }
    // A colon must be followed by more text, so "1:" fails, while in "1::" the second colon is
    // left for the next turn of the loop.
    if (char_at(pointer) == ':') {
      ++pointer;
      if (pointer >= input.size())
        return kInvalid;
    } else if (pointer < input.size()) {
      return kInvalid;
    }
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  if (compress) {
    // Moves the pieces after the "::" to the end, last one first, and swaps zeros into their
    // places. For "::1" the 1 sits at index 1 with `compress` 1, so there is one swap, between
    // indexes 7 and 1.
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    return kInvalid;
  }
  return address;
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0)
      out += '.';
  }
  return out;
}

std::string serialize_ipv6(const Ipv6Address& address) {
  // The first longest run of at least two zero pieces is compressed.
  std::optional<std::size_t> compress;
  // Starting at 1 makes a single zero piece too short to compress, and the strict comparison below
  // keeps the earlier of two equal runs.
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < address.size();) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < address.size() && address[end] == 0)
      ++end;
    if (end - i > best_length) {
      best_length = end - i;
      compress = i;
    }
    i = end;
  }
  static constexpr char kLowerHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (ignore_zero && address[i] == 0)
      continue;
    ignore_zero = false;
    // An empty `compress` equals no index. After a non-zero piece its ':' is already written, so
    // one more completes the "::"; at index 0 both are needed. Thus 1:0:0:2:0:0:0:3 becomes
    // "1:0:0:2::3".
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (address[i] >> shift) & 0xF;
      // Skips leading zero digits but always writes the last one, so a zero piece outside the
      // compressed run appears as "0".
      if (digit == 0 && leading && shift != 0)
        continue;
      leading = false;
      out += kLowerHex[digit];
    }
    if (i != 7)
      out += ':';
  }
  return out;
}

Result<std::string> parse_host(std::string_view input, bool is_opaque) {
  // Brackets are tested before `is_opaque`, so an IPv6 host is parsed alike for both kinds of URL.
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) {
      return fail("invalid IPv6 address: missing closing bracket");
    }
    auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address)
      return address.take_error();
    return "[" + serialize_ipv6(*address) + "]";
  }
  if (is_opaque)
    return parse_opaque_host(input);
  if (input.empty())
    return fail("invalid host: empty host");

  auto ascii_domain = domain_to_ascii(percent_decode(input));
  if (!ascii_domain)
    return ascii_domain.take_error();
  if (ends_in_a_number(*ascii_domain)) {
    auto address = parse_ipv4(*ascii_domain);
    if (!address)
      return address.take_error();
    return serialize_ipv4(*address);
  }
  return std::move(ascii_domain).value();
}

}  // namespace tarnwick
