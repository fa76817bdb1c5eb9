// Everything the host writes into a script it evaluates in a page passes through here, so that
// no text a page supplied can end the literal it is written in or the script around it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/page_call.h"

namespace tarnwick::bridge {

// A double-quoted JSON string literal that is also safe inside a <script> element and in eval:
// quotes, backslashes and control characters escaped, '<' written as \u003c, U+2028 and
// U+2029 escaped; bytes that are not UTF-8 become U+FFFD.
std::string js_string_literal(std::string_view text);

// JSON text made safe to stand as an expression in a script ('<', U+2028 and U+2029 escaped,
// which inside JSON can only occur in strings). Fails when the text is not one JSON value.
Result<std::string> script_json(std::string_view json_text);
// dump_json of the value, made safe as above.
std::string script_json_value(const Json& value);

// JSON.parse('...'): the value's JSON, made safe as above, as a single-quoted literal that the
// page parses at run time (cheaper for the engine than a large object literal). Bytes that are
// not UTF-8 become U+FFFD.
std::string json_parse_expression(const Json& value);

// "[1,2,...]": bytes as a JS array expression.
std::string byte_array_expression(const Bytes& bytes);

// A script that runs the page callback `callback_id` with the value expression.
std::string run_callback_script(std::uint32_t callback_id, std::string_view value_expression);

// The result script: runs the callback with the JSON value. An object or array longer than
// 10240 bytes is written as JSON.parse('<text>') so the page does not compile a huge literal,
// unless that literal would reach 1073741822 bytes. Fails when the text is not JSON.
Result<std::string> result_script(std::uint32_t callback_id, std::string_view json_text);

// A script that writes the text with console.error.
std::string console_error_script(std::string_view text);

}  // namespace tarnwick::bridge
