/*
 * Parses a content type such as "text/html; charset=utf-8" into a type, a subtype and parameters,
 * and writes one back as text. Input is decoded to code points and trimmed, then a Reader moves
 * over it once from left to right. A bad type or subtype fails the whole parse, while a bad
 * parameter is dropped and parsing goes on. Text is encoded back to UTF-8 only after its
 * characters have been checked, which the encoder relies on. Type, subtype and parameter names are
 * stored in lower case, and values keep their case.
 */
#include "base/media_type.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarnwick {
namespace {

// Stands in for a byte sequence that is not UTF-8; it belongs to no character class below.
constexpr char32_t kIllFormed = 0x110000;

bool is_http_whitespace(char32_t c) {
  return c == '\n' || c == '\r' || c == '\t' || c == ' ';
}

bool is_ascii_alphanumeric(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_token_char(char32_t c) {
  static constexpr std::u32string_view kSymbols = U"!#$%&'*+-.^_`|~";
  return is_ascii_alphanumeric(c) || kSymbols.find(c) != std::u32string_view::npos;
}

// Tab, printable ASCII and U+0080 to U+00FF. A value with a character above that, or with an
// ill-formed sequence, fails this test and loses its parameter.
bool is_quoted_string_char(char32_t c) {
  return c == '\t' || (c >= 0x20 && c <= 0x7E) || (c >= 0x80 && c <= 0xFF);
}

template <typename Predicate>
bool consists_of(std::u32string_view text, Predicate predicate) {
  // True for empty text, so callers that need at least one character test for that separately.
  return std::all_of(text.begin(), text.end(), predicate);
}

std::u32string_view trim_trailing_whitespace(std::u32string_view text) {
  while (!text.empty() && is_http_whitespace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::u32string_view trim_whitespace(std::u32string_view text) {
  while (!text.empty() && is_http_whitespace(text.front()))
    text.remove_prefix(1);
  return trim_trailing_whitespace(text);
}

// Decodes UTF-8; each ill-formed sequence becomes one kIllFormed.
std::u32string decode_utf8(std::string_view bytes) {
  std::u32string decoded;
  decoded.reserve(bytes.size());
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The cast is exact because parse_media_type refuses longer input before decoding.
  const auto length = static_cast<std::int32_t>(bytes.size());
  std::int32_t index = 0;
  while (index < length) {
    UChar32 c;
    // Moves `index` past the whole character or the ill-formed sequence, and sets `c` negative in
    // the second case.
    U8_NEXT(data, index, length, c);
    decoded.push_back(c < 0 ? kIllFormed : static_cast<char32_t>(c));
  }
  return decoded;
}

// Encodes valid code points as UTF-8, lower-casing ASCII letters when asked.
std::string encode_utf8(std::u32string_view text, bool ascii_lowercase = false) {
  std::string encoded;
  encoded.reserve(text.size());
  for (char32_t c : text) {
    if (ascii_lowercase && c >= 'A' && c <= 'Z')
      c += 'a' - 'A';
    std::uint8_t buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    // This macro does not check its argument. Callers pass only text that has passed a character
    // class test, which keeps kIllFormed out.
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
    encoded.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
  }
  return encoded;
}

// A cursor over the decoded input.
class Reader {
 public:
  // Keeps a view, so the decoded string must outlive the reader. current() may be called only
  // while at_end() is false.
  explicit Reader(std::u32string_view text) : m_text(text) {}

  bool at_end() const { return m_position >= m_text.size(); }
  char32_t current() const { return m_text[m_position]; }
  void advance() { ++m_position; }

  // Collects characters up to (not including) the next `stop` or `other_stop`, or the end.
  std::u32string_view collect_until(char32_t stop, char32_t other_stop) {
    const std::size_t start = m_position;
    // The stop character itself stays unread, so the caller can look at it to see which one ended
    // the run.
    while (!at_end() && current() != stop && current() != other_stop)
      advance();
    return m_text.substr(start, m_position - start);
  }
  std::u32string_view collect_until(char32_t stop) { return collect_until(stop, stop); }

  void skip_whitespace() {
    while (!at_end() && is_http_whitespace(current()))
      advance();
  }

  // Reads a quoted string starting at the opening '"' and returns its content with the
  // backslash escapes resolved. An unterminated string runs to the end of the input.
  std::u32string collect_quoted_string() {
    std::u32string value;
    advance();  // the opening quote
    while (true) {
      value += collect_until('"', '\\');
      if (at_end())
        break;
      // Either character is consumed here. A quote ends the string, while a backslash adds the
      // next character as it is, so "a\"b" in quotes yields a"b.
      const char32_t quote_or_backslash = current();
      advance();
      if (quote_or_backslash != '\\')
        break;
      // A backslash at the very end of the input has nothing to escape and is kept as a literal.
      if (at_end()) {
        value += U'\\';
        break;
      }
      value += current();
      advance();
    }
    return value;
  }

 private:
  std::u32string_view m_text;
  std::size_t m_position = 0;
};

bool has_parameter(const MediaType& media_type, const std::string& name) {
  return std::any_of(media_type.parameters.begin(), media_type.parameters.end(),
                     [&](const auto& parameter) { return parameter.first == name; });
}

bool is_token(std::string_view text) {
  // Tests UTF-8 bytes, not code points. Bytes from 0x80 up are not token characters, so a value
  // with non-ASCII text is never a token.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return is_token_char(static_cast<unsigned char>(c));
  });
}

}  // namespace

std::string MediaType::essence() const {
  return type + "/" + subtype;
}

std::string MediaType::serialize() const {
  std::string text = essence();
  for (const auto& [name, value] : parameters) {
    text += ';';
    text += name;
    text += '=';
    // A token is written bare, as in charset=utf-8. Any other value is quoted, including an empty
    // one, which becomes "".
    if (is_token(value)) {
      text += value;
      continue;
    }
    text += '"';
    for (char c : value) {
      // Escapes the two characters that collect_quoted_string treats specially, so reading the
      // text again gives the same value.
      if (c == '"' || c == '\\')
        text += '\\';
      text += c;
    }
    text += '"';
  }
  return text;
}

Result<MediaType> parse_media_type(std::string_view input) {
  static constexpr const char* kUnknown = "unknown content type";
  if (input.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    return fail(kUnknown);
  }
  const std::u32string decoded = decode_utf8(input);
  Reader reader(trim_whitespace(decoded));

  const std::u32string_view type = reader.collect_until('/');
  // Being at the end here means that no '/' was found, as in "text" alone.
  if (type.empty() || !consists_of(type, is_token_char) || reader.at_end())
    return fail(kUnknown);
  reader.advance();  // the '/'
  // Only trailing whitespace is removed, so "text/html ;a=b" is accepted, while "text/ html" fails
  // the token test.
  const std::u32string_view subtype = trim_trailing_whitespace(reader.collect_until(';'));
  if (subtype.empty() || !consists_of(subtype, is_token_char))
    return fail(kUnknown);

  MediaType media_type;
  media_type.type = encode_utf8(type, /*ascii_lowercase=*/true);
  media_type.subtype = encode_utf8(subtype, /*ascii_lowercase=*/true);

  // Each turn starts on a ';'. Every path that continues has stopped at the next one or at the
  // end, and consuming it first guarantees progress.
  while (!reader.at_end()) {
    reader.advance();  // the ';'
    reader.skip_whitespace();
    const std::u32string_view name = reader.collect_until(';', '=');
    if (!reader.at_end()) {
      // A name without '=' is skipped. In "text/html;a;b=c" the first turn stops at the second ';'
      // and the next one reads b.
      if (reader.current() == ';')
        continue;
      reader.advance();  // the '='
    }
    // Nothing follows the name or its '=', so there is no value to store and no further parameter
    // to read.
    if (reader.at_end())
      break;

    std::u32string value;
    if (reader.current() == '"') {
      value = reader.collect_quoted_string();
      reader.collect_until(';');  // anything after the closing quote is ignored
    } else {
      // Whitespace is trimmed only at the end, so the value in "a= b" keeps its leading space. An
      // empty unquoted value drops the parameter, while a quoted "" is kept.
      value = trim_trailing_whitespace(reader.collect_until(';'));
      if (value.empty())
        continue;
    }

    // The name is not trimmed, so "charset =utf-8" is dropped because of the space before the '='.
    if (name.empty() || !consists_of(name, is_token_char) ||
        !consists_of(value, is_quoted_string_char)) {
      continue;
    }
    std::string name_text = encode_utf8(name, /*ascii_lowercase=*/true);
    // The first of several equal names wins. Lower-casing before the lookup makes
    // "charset=utf-8;CHARSET=gbk" keep only utf-8.
    if (has_parameter(media_type, name_text))
      continue;
    media_type.parameters.emplace_back(std::move(name_text), encode_utf8(value));
  }
  return media_type;
}

}  // namespace tarnwick
