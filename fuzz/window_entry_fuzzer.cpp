// Feeds arbitrary text, read as JSON, to the window-entry reader that pages reach through
// `create_webview_window`. An object without a text `label` is also read with one added, so that
// every field reader sees the input. Whatever is accepted has a valid label and reads back
// unchanged from its written form; whatever is refused says it is about a window entry.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "config/window_entry.h"

namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void check_entry(const tarnwick::Json& input) {
  using namespace tarnwick::config;
  auto entry = read_window_entry(input);
  if (!entry) {
    if (!starts_with(entry.error(), "window entry"))
      __builtin_trap();
    return;
  }
  if (!is_valid_window_label(entry->label))
    __builtin_trap();
  const tarnwick::Json written = to_json(*entry);
  auto again = read_window_entry(written);
  if (!again || !(*again == *entry))
    __builtin_trap();
  // The written form goes through text too, as it does when a page sends it (texts that are not
  // UTF-8 come back changed, so only the label is compared).
  auto reparsed = tarnwick::parse_json(tarnwick::dump_json(written));
  if (!reparsed)
    __builtin_trap();
  auto from_text = read_window_entry(*reparsed);
  if (!from_text || from_text->label != entry->label)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = tarnwick::parse_json(text);
  if (!parsed)
    return 0;
  check_entry(*parsed);
  if (parsed->is_object()) {
    auto label = parsed->find("label");
    if (label == parsed->end() || !label->is_string()) {
      (*parsed)["label"] = "fuzz";
      check_entry(*parsed);
    }
  }
  return 0;
}
