/*
 * Copies a template to the output in one pass, replacing placeholders on the way. `copied` marks
 * how much of the template has been dealt with; each round finds the next placeholder from there,
 * copies the text before it, adds the value and moves the mark past the placeholder's end. The
 * first problem ends the work with a failure, and the partial output is dropped.
 */
#include "bridge/script_template.h"

#include <algorithm>

namespace tarnwick::bridge {
namespace {

constexpr std::string_view kTemplatePrefix = "__TEMPLATE_";
constexpr std::string_view kRawPrefix = "__RAW_";
constexpr std::string_view kPlaceholderEnd = "__";

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Where the next placeholder starts at or after `from`, and which prefix it has.
struct PlaceholderStart {
  std::size_t position = std::string_view::npos;
  std::string_view prefix;
};

PlaceholderStart find_placeholder(std::string_view script, std::size_t from) {
  const std::size_t json_at = script.find(kTemplatePrefix, from);
  const std::size_t raw_at = script.find(kRawPrefix, from);
  // npos is the largest possible position, so a prefix that was not found loses to one that was.
  // If neither is found, the result carries npos, which ends the caller's loop.
  if (json_at <= raw_at)
    return {json_at, kTemplatePrefix};
  return {raw_at, kRawPrefix};
}

}  // namespace

Result<std::string> fill_script_template(std::string_view script,
                                         const ScriptTemplateValues& values) {
  std::string out;
  out.reserve(script.size());
  std::size_t copied = 0;
  while (true) {
    const PlaceholderStart start = find_placeholder(script, copied);
    if (start.position == std::string_view::npos)
      break;
    const std::size_t name_begin = start.position + start.prefix.size();
    // The name stops at the first double underscore, so it cannot contain one:
    // __TEMPLATE_os_name__ gives "os_name".
    const std::size_t name_end = script.find(kPlaceholderEnd, name_begin);
    const std::string_view name = name_end == std::string_view::npos
                                      ? std::string_view()
                                      : script.substr(name_begin, name_end - name_begin);
    // When the closing underscores are missing, the search may run on to those of a later
    // placeholder; the spaces or punctuation picked up in between are caught here.
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_name_char)) {
      const std::string_view context = script.substr(start.position, 40);
      return fail("malformed script placeholder at \"" + std::string(context) + "\"");
    }
    const std::string placeholder =
        std::string(start.prefix) + std::string(name) + std::string(kPlaceholderEnd);

    out.append(script.substr(copied, start.position - copied));
    if (start.prefix == kTemplatePrefix) {
      const auto found = values.json.find(name);
      if (found == values.json.end())
        return fail("script placeholder " + placeholder + " has no value");
      out += json_parse_expression(found->second);
    } else {
      const auto found = values.raw.find(name);
      if (found == values.raw.end())
        return fail("script placeholder " + placeholder + " has no value");
      out += found->second;
    }
    // The mark moves in the template, not in the output, which is why placeholders inside a
    // filled-in value are left alone.
    copied = name_end + kPlaceholderEnd.size();
  }
  out.append(script.substr(copied));
  return out;
}

}  // namespace tarnwick::bridge
