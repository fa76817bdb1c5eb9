/*
 * Turns text, JSON and bytes into pieces of script. Arbitrary text goes through js_string_literal,
 * which decodes the UTF-8 and escapes character by character; JSON text goes through script_json,
 * which checks it and then replaces only a few characters. A JSON text that is to be parsed at run
 * time gets a second layer from single_quoted_body, which the script engine removes before
 * JSON.parse sees the text. The script builders at the end put these pieces into complete
 * statements, and result_script chooses between the plain and the parsed form.
 */
#include "bridge/script_escape.h"

#include <unicode/utf8.h>

#include <cstdio>

#include "base/json.h"
#include "bridge/page_api.h"

namespace tarnwick::bridge {
namespace {

// Parse-wrapping rule of result scripts.
constexpr std::size_t kParseWrappingThreshold = 10240;
constexpr std::size_t kWrappedLiteralLimit = (std::size_t{1} << 30) - 2;

void append_unicode_escape(std::string& out, unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  out += buffer;
}

// First non-whitespace byte of a JSON text, or '\0'.
char first_significant(std::string_view text) {
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
      return c;
  }
  return '\0';
}

// The script-safe JSON text as the body of a single-quoted literal for JSON.parse.
std::string single_quoted_body(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 16);
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\'':
        out += "\\'";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string js_string_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int64_t length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 0;
  while (i < length) {
    const std::int64_t start = i;
    UChar32 c;
    // Moves i past the whole sequence, also when it is ill-formed, in which case c is negative.
    // The loop therefore advances on every pass, and start to i spans the bytes of this character.
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out += "\\ufffd";
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      // With both angle brackets escaped, text such as </script> or <!-- cannot appear in the
      // output.
      case '<':
        out += "\\u003c";
        break;
      case '>':
        out += "\\u003e";
        break;
      case 0x2028:
      case 0x2029:
        append_unicode_escape(out, static_cast<unsigned>(c));
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          append_unicode_escape(out, static_cast<unsigned>(c));
        } else {
          // Other characters are copied as the bytes they came in, so non-ASCII text stays UTF-8.
          out.append(
              text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
  }
  out += '"';
  return out;
}

Result<std::string> script_json(std::string_view json_text) {
  // This check has to come first: the replacements below work on single bytes and are right only
  // if those bytes stand inside JSON strings.
  if (!Json::accept(json_text))
    return fail("the result is not valid JSON text");
  // Valid JSON: '<', '>' and the two line separators can only stand inside strings, where a
  // \u escape means the same thing.
  std::string out;
  out.reserve(json_text.size());
  for (std::size_t i = 0; i < json_text.size(); ++i) {
    const char c = json_text[i];
    if (c == '<') {
      out += "\\u003c";
    } else if (c == '>') {
      out += "\\u003e";
    } else if (c == '\xE2' && i + 2 < json_text.size() && json_text[i + 1] == '\x80' &&
               (json_text[i + 2] == '\xA8' || json_text[i + 2] == '\xA9')) {
      out += json_text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string script_json_value(const Json& value) {
  auto safe = script_json(std::string_view(dump_json(value)));
  // If the dump is refused, the text null takes its place, so callers get an expression in either
  // case.
  return safe ? std::move(safe).value() : std::string("null");
}

std::string json_parse_expression(const Json& value) {
  return "JSON.parse('" + single_quoted_body(script_json_value(value)) + "')";
}

std::string byte_array_expression(const Bytes& bytes) {
  std::string out;
  // A byte takes at most three digits and a comma, so four per byte plus the brackets is enough.
  out.reserve(bytes.size() * 4 + 2);
  out += '[';
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0)
      out += ',';
    out += std::to_string(bytes[i]);
  }
  out += ']';
  return out;
}

// The expression is inserted as it stands, so the caller must have escaped it already. Callback 7
// with the expression [1,2] ends in .runCallback(7, [1,2]);
std::string run_callback_script(std::uint32_t callback_id, std::string_view value_expression) {
  std::string script = "window[";
  script += js_string_literal(page_api::kBridgeObject);
  script += "].runCallback(";
  script += std::to_string(callback_id);
  script += ", ";
  script += value_expression;
  script += ");";
  return script;
}

Result<std::string> result_script(std::uint32_t callback_id, std::string_view json_text) {
  auto safe = script_json(json_text);
  if (!safe)
    return safe.take_error();
  const char first = first_significant(json_text);
  // The size is that of the text before escaping: an array of 10240 bytes is written in place, one
  // of 10241 is wrapped. A long string or number is written in place at any length.
  if ((first == '{' || first == '[') && json_text.size() > kParseWrappingThreshold) {
    std::string body = single_quoted_body(*safe);
    // The two added bytes are the quotes. A literal that is too long falls through to the plain
    // form below.
    if (body.size() + 2 < kWrappedLiteralLimit) {
      return run_callback_script(callback_id, "JSON.parse('" + body + "')");
    }
  }
  return run_callback_script(callback_id, *safe);
}

std::string console_error_script(std::string_view text) {
  return "console.error(" + js_string_literal(text) + ");";
}

}  // namespace tarnwick::bridge
