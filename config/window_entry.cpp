#include "config/window_entry.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>
#include <utility>

#include "base/percent_encoding.h"

namespace tarnwick::config {
namespace {

using nlohmann::json;

// The fields of one kind, listed once so that reading and writing cannot drift apart.
template <typename T>
struct Field {
  std::string_view key;
  // A pointer to member: `entry.*field.member` reaches this field in whichever entry is being read
  // or written.
  T WindowEntry::*member;
};

// to_json writes these without a condition, so its output has every key listed here even when the
// input had none of them.
constexpr Field<bool> kFlags[] = {
    {"create", &WindowEntry::create},
    {"center", &WindowEntry::center},
    {"resizable", &WindowEntry::resizable},
    {"maximizable", &WindowEntry::maximizable},
    {"minimizable", &WindowEntry::minimizable},
    {"closable", &WindowEntry::closable},
    {"decorations", &WindowEntry::decorations},
    {"visible", &WindowEntry::visible},
    {"focus", &WindowEntry::focus},
    {"focusable", &WindowEntry::focusable},
    {"fullscreen", &WindowEntry::fullscreen},
    {"maximized", &WindowEntry::maximized},
    {"alwaysOnTop", &WindowEntry::always_on_top},
    {"alwaysOnBottom", &WindowEntry::always_on_bottom},
    {"visibleOnAllWorkspaces", &WindowEntry::visible_on_all_workspaces},
    {"skipTaskbar", &WindowEntry::skip_taskbar},
    {"contentProtected", &WindowEntry::content_protected},
    {"transparent", &WindowEntry::transparent},
    {"shadow", &WindowEntry::shadow},
    {"dragDropEnabled", &WindowEntry::drag_drop_enabled},
    {"hiddenTitle", &WindowEntry::hidden_title},
    {"acceptFirstMouse", &WindowEntry::accept_first_mouse},
    {"incognito", &WindowEntry::incognito},
    {"zoomHotkeysEnabled", &WindowEntry::zoom_hotkeys_enabled},
    {"browserExtensionsEnabled", &WindowEntry::browser_extensions_enabled},
    {"useHttpsScheme", &WindowEntry::use_https_scheme},
    {"javascriptDisabled", &WindowEntry::javascript_disabled},
    {"disableInputAccessoryView", &WindowEntry::disable_input_accessory_view},
    {"allowLinkPreview", &WindowEntry::allow_link_preview},
    {"generalAutofillEnabled", &WindowEntry::general_autofill_enabled},
};

// Three states: unset is different from false, and is left out when writing.
constexpr Field<std::optional<bool>> kOptionalFlags[] = {
    {"devtools", &WindowEntry::devtools},
};

constexpr Field<std::string> kTexts[] = {
    {"url", &WindowEntry::url},
    {"title", &WindowEntry::title},
};

// Unset differs from empty: "" is stored and written back, while an unset text is not written at
// all.
constexpr Field<std::optional<std::string>> kOptionalTexts[] = {
    {"userAgent", &WindowEntry::user_agent},
    {"windowClassname", &WindowEntry::window_classname},
    {"tabbingIdentifier", &WindowEntry::tabbing_identifier},
    {"additionalBrowserArgs", &WindowEntry::additional_browser_args},
    {"parent", &WindowEntry::parent},
    {"proxyUrl", &WindowEntry::proxy_url},
    {"dataDirectory", &WindowEntry::data_directory},
    {"activityName", &WindowEntry::activity_name},
    {"createdByActivityName", &WindowEntry::created_by_activity_name},
    {"requestedBySceneIdentifier", &WindowEntry::requested_by_scene_identifier},
};

// Sizes: never negative.
constexpr Field<double> kSizes[] = {
    {"width", &WindowEntry::width},
    {"height", &WindowEntry::height},
};

// Each limit is checked by itself; reading does not compare a minimum with its maximum.
constexpr Field<std::optional<double>> kOptionalSizes[] = {
    {"minWidth", &WindowEntry::min_width},
    {"minHeight", &WindowEntry::min_height},
    {"maxWidth", &WindowEntry::max_width},
    {"maxHeight", &WindowEntry::max_height},
};

// Positions: any finite number.
constexpr Field<std::optional<double>> kOptionalPositions[] = {
    {"x", &WindowEntry::x},
    {"y", &WindowEntry::y},
};

// The text forms of an enumeration, in the order of its values.
template <typename E>
struct EnumNames;
// read_enum casts an index into kNames to the enumerator, and enum_to_json uses the enumerator as
// the index. Reordering the names or the enumeration alone would silently swap meanings, so a new
// value needs its name at the same position.
template <>
struct EnumNames<WindowTheme> {
  static constexpr std::string_view kNames[] = {"light", "dark"};
};
template <>
struct EnumNames<TitleBarStyle> {
  static constexpr std::string_view kNames[] = {"visible", "transparent", "overlay"};
};
template <>
struct EnumNames<BackgroundThrottling> {
  static constexpr std::string_view kNames[] = {"disabled", "suspend", "throttle"};
};
template <>
struct EnumNames<ScrollBarStyle> {
  static constexpr std::string_view kNames[] = {"default", "fluentOverlay"};
};

// Returns a bare Error, which converts to the Result type of whichever reader fails, so the
// readers share one form of message.
Error wrong_kind(std::string_view key, std::string_view expected) {
  return fail("window entry: `" + std::string(key) + "` must be " + std::string(expected));
}

// Folds A to Z only, byte by byte, so the outcome does not depend on the locale and bytes outside
// ASCII must match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

// The value under `key`, or nullptr when the key is absent or null (both keep the default).
const json* find_value(const json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null())
    return nullptr;
  // Leads into `object`, so it is valid only while that value lives and stays unchanged.
  return &*it;
}

// Takes integers and fractions alike and gives a double. With `non_negative` set, 0 passes and -1
// fails; without it, both pass. `key` serves only the error message.
Result<double> read_number(const json& value, std::string_view key, bool non_negative) {
  const char* expected = non_negative ? "a number not below 0" : "a finite number";
  if (!value.is_number())
    return wrong_kind(key, expected);
  double number = value.get<double>();
  // A json value built in code can hold an infinity or NaN, although JSON text has no notation for
  // them. NaN compares false with 0, so the sign test alone would let it through.
  if (!std::isfinite(number) || (non_negative && number < 0))
    return wrong_kind(key, expected);
  return number;
}

// Finds the text among the names, ignoring ASCII case, and casts its index: "Dark" matches index 1
// of the theme names and gives the enumerator with value 1. The list of names is built up front
// because both failures report it.
template <typename E>
Result<E> read_enum(const json& value, std::string_view key) {
  const auto& names = EnumNames<E>::kNames;
  std::string expected = "one of";
  for (std::string_view name : names)
    expected += " \"" + std::string(name) + "\"";
  if (!value.is_string())
    return wrong_kind(key, expected);
  // get_ref throws when the value is not a string, so the kind has to be tested before this line.
  const std::string& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < std::size(names); ++i) {
    if (equals_ignoring_ascii_case(text, names[i]))
      return static_cast<E>(i);
  }
  return wrong_kind(key, expected);
}

// `value` must be a declared enumerator, since it indexes the names directly. The table's spelling
// is written, so a theme read as "DARK" comes out as "dark".
template <typename E>
json enum_to_json(E value) {
  return std::string(EnumNames<E>::kNames[static_cast<std::size_t>(value)]);
}

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa".
std::optional<Rgba> parse_hex_colour(std::string_view text) {
  // front() needs at least one character, so emptiness is tested first.
  if (text.empty() || text.front() != '#')
    return std::nullopt;
  text.remove_prefix(1);
  const bool short_form = text.size() == 3 || text.size() == 4;
  if (!short_form && text.size() != 6 && text.size() != 8)
    return std::nullopt;
  // Short forms spend one digit on a channel and long forms two, so 3 and 6 digits both give three
  // channels, 4 and 8 both give four.
  const std::size_t digits = short_form ? 1 : 2;
  // Alpha starts opaque and stays at 255 when the text has only three channels.
  std::uint8_t channels[4] = {0, 0, 0, 255};
  for (std::size_t c = 0; c * digits < text.size(); ++c) {
    int value = 0;
    for (std::size_t d = 0; d < digits; ++d) {
      int digit = hex_digit_value(text[c * digits + d]);
      if (digit < 0)
        return std::nullopt;
      value = value * 16 + digit;
    }
    // Multiplying by 17 repeats a single hex digit: "f" is 15 and gives 255, "8" gives 136, the
    // same as "88". In the long form "80" is already 8 * 16 + 0 = 128.
    channels[c] = static_cast<std::uint8_t>(short_form ? value * 17 : value);
  }
  return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// Integers only: 255 passes, while 255.0, 256 and -1 give nothing. An unsigned value too large for
// int64 turns negative in the conversion and is refused by the same range test.
std::optional<std::uint8_t> read_byte(const json& value) {
  if (!value.is_number_integer())
    return std::nullopt;
  auto number = value.get<std::int64_t>();
  if (number < 0 || number > 255)
    return std::nullopt;
  return static_cast<std::uint8_t>(number);
}

// Text is parsed and returned at once. The array and object forms fill four slots that start empty
// except for alpha, and a slot that is empty at the end is an error, so one check covers missing
// and malformed channels of both forms.
Result<Rgba> read_colour(const json& value, std::string_view key) {
  constexpr std::string_view kExpected =
      "a colour: \"#rrggbb\", \"#rrggbbaa\", [r, g, b], [r, g, b, a] or {red, green, blue, alpha}";
  std::optional<std::uint8_t> channels[4];
  channels[3] = 255;
  if (value.is_string()) {
    auto colour = parse_hex_colour(value.get_ref<const std::string&>());
    if (!colour)
      return wrong_kind(key, kExpected);
    return *colour;
  }
  if (value.is_array()) {
    if (value.size() != 3 && value.size() != 4)
      return wrong_kind(key, kExpected);
    // Three elements leave the preset alpha of 255 in place. A malformed fourth element overwrites
    // it with nothing and so fails the check below instead of passing as opaque.
    for (std::size_t i = 0; i < value.size(); ++i)
      channels[i] = read_byte(value[i]);
  } else if (value.is_object()) {
    constexpr std::string_view kKeys[] = {"red", "green", "blue", "alpha"};
    for (std::size_t i = 0; i < 4; ++i) {
      const json* channel = find_value(value, kKeys[i]);
      // Only alpha may be missing or null: {red: 1, green: 2, blue: 3} gives 1, 2, 3, 255. An
      // alpha that is present but malformed empties its slot and fails.
      if (channel != nullptr) {
        channels[i] = read_byte(*channel);
      } else if (i < 3) {
        channels[i] = std::nullopt;
      }
    }
  } else {
    return wrong_kind(key, kExpected);
  }
  for (const auto& channel : channels) {
    if (!channel)
      return wrong_kind(key, kExpected);
  }
  return Rgba{*channels[0], *channels[1], *channels[2], *channels[3]};
}

// The result is an optional inside a Result: `false` is a successful read of an empty optional,
// `true` gives a default PreventOverflow, and an object gives one with its own margin. A failure
// means that the value had none of these forms.
Result<std::optional<PreventOverflow>> read_prevent_overflow(const json& value,
                                                             std::string_view key) {
  constexpr std::string_view kExpected = "a boolean or an object with `width` and `height`";
  if (value.is_boolean()) {
    if (!value.get<bool>())
      return std::optional<PreventOverflow>();
    return std::optional<PreventOverflow>(PreventOverflow{});
  }
  if (!value.is_object())
    return wrong_kind(key, kExpected);
  const json* width = find_value(value, "width");
  const json* height = find_value(value, "height");
  if (width == nullptr || height == nullptr)
    return wrong_kind(key, kExpected);
  auto w = read_number(*width, key, true);
  auto h = read_number(*height, key, true);
  // `key` names the outer field, so the number reader's message would not tell which part is
  // wrong; it is replaced by one that describes the whole field.
  if (!w || !h)
    return wrong_kind(key, kExpected);
  return std::optional<PreventOverflow>(PreventOverflow{LogicalSize{*w, *h}});
}

// Coordinates may be negative, unlike sizes. Both are required: a lone `x` or `y` is an error and
// does not default the other to 0.
Result<LogicalPosition> read_position(const json& value, std::string_view key) {
  constexpr std::string_view kExpected = "an object with numbers `x` and `y`";
  if (!value.is_object())
    return wrong_kind(key, kExpected);
  const json* x = find_value(value, "x");
  const json* y = find_value(value, "y");
  if (x == nullptr || y == nullptr)
    return wrong_kind(key, kExpected);
  auto px = read_number(*x, key, false);
  auto py = read_number(*y, key, false);
  if (!px || !py)
    return wrong_kind(key, kExpected);
  return LogicalPosition{*px, *py};
}

// The length is exact, with no padding or cutting: 15 or 17 elements fail, and so does a single
// element outside 0 to 255.
Result<std::array<std::uint8_t, 16>> read_store_identifier(const json& value,
                                                           std::string_view key) {
  constexpr std::string_view kExpected = "an array of 16 integers from 0 to 255";
  if (!value.is_array() || value.size() != 16)
    return wrong_kind(key, kExpected);
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = read_byte(value[i]);
    if (!byte)
      return wrong_kind(key, kExpected);
    bytes[i] = *byte;
  }
  return bytes;
}

// Reads the optional field `key` with `reader` into `target`; absent and null leave it alone.
template <typename T, typename Reader>
Result<void> read_into(const json& object, std::string_view key, T& target, Reader reader) {
  const json* value = find_value(object, key);
  if (value == nullptr)
    return success();
  auto read = reader(*value, key);
  if (!read)
    return read.take_error();
  // Assigned only after the reader has succeeded, so a bad value leaves `target` as it was. Where
  // `target` is an optional and the reader yields a plain value, this assignment also makes it
  // set.
  target = std::move(read).value();
  return success();
}

// Stops at the first failure, but fields read before it stay changed. The caller must therefore
// drop the entry on an error, as read_window_entry does.
Result<void> read_fields(const json& object, WindowEntry& entry) {
  for (const auto& field : kFlags) {
    auto read = read_into(object, field.key, entry.*field.member,
                          [](const json& v, std::string_view key) -> Result<bool> {
                            if (!v.is_boolean())
                              return wrong_kind(key, "a boolean");
                            return v.get<bool>();
                          });
    if (!read)
      return read;
  }
  for (const auto& field : kOptionalFlags) {
    auto read = read_into(object, field.key, entry.*field.member,
                          [](const json& v, std::string_view key) -> Result<std::optional<bool>> {
                            if (!v.is_boolean())
                              return wrong_kind(key, "a boolean");
                            return std::optional<bool>(v.get<bool>());
                          });
    if (!read)
      return read;
  }
  // Serves both text tables, because the string it yields can be assigned to a plain or an
  // optional member.
  auto read_text = [](const json& v, std::string_view key) -> Result<std::string> {
    if (!v.is_string())
      return wrong_kind(key, "a string");
    return v.get<std::string>();
  };
  for (const auto& field : kTexts) {
    auto read = read_into(object, field.key, entry.*field.member, read_text);
    if (!read)
      return read;
  }
  for (const auto& field : kOptionalTexts) {
    auto read = read_into(object, field.key, entry.*field.member, read_text);
    if (!read)
      return read;
  }
  // read_into passes a reader just the value and the key, so this wrapper supplies the rule that
  // sizes are not negative.
  auto read_size = [](const json& v, std::string_view key) { return read_number(v, key, true); };
  for (const auto& field : kSizes) {
    auto read = read_into(object, field.key, entry.*field.member, read_size);
    if (!read)
      return read;
  }
  for (const auto& field : kOptionalSizes) {
    auto read = read_into(object, field.key, entry.*field.member, read_size);
    if (!read)
      return read;
  }
  for (const auto& field : kOptionalPositions) {
    auto read =
        read_into(object, field.key, entry.*field.member,
                  [](const json& v, std::string_view key) { return read_number(v, key, false); });
    if (!read)
      return read;
  }

  // Each step below runs only while `read` is still a success, so the first error skips the
  // remaining fields and is returned at the end.
  Result<void> read = success();
  if (read)
    read = read_into(object, "theme", entry.theme, read_enum<WindowTheme>);
  if (read) {
    read = read_into(object, "titleBarStyle", entry.title_bar_style, read_enum<TitleBarStyle>);
  }
  if (read) {
    read = read_into(object, "backgroundThrottling", entry.background_throttling,
                     read_enum<BackgroundThrottling>);
  }
  if (read) {
    read = read_into(object, "scrollBarStyle", entry.scroll_bar_style, read_enum<ScrollBarStyle>);
  }
  if (read)
    read = read_into(object, "backgroundColor", entry.background_color, read_colour);
  if (read)
    read = read_into(object, "trafficLightPosition", entry.traffic_light_position, read_position);
  if (read) {
    read = read_into(object, "dataStoreIdentifier", entry.data_store_identifier,
                     read_store_identifier);
  }
  if (read) {
    // Only the outer kind is checked. The object is kept as JSON, so its contents are neither
    // validated here nor changed when written back.
    read = read_into(object, "windowEffects", entry.window_effects,
                     [](const json& v, std::string_view key) -> Result<json> {
                       if (!v.is_object())
                         return wrong_kind(key, "an object");
                       return v;
                     });
  }
  if (read) {
    const json* overflow = find_value(object, "preventOverflow");
    if (overflow != nullptr) {
      auto value = read_prevent_overflow(*overflow, "preventOverflow");
      if (!value)
        return value.take_error();
      // `*value` is itself an optional, so `false` in the JSON clears the field, whereas an absent
      // or null key leaves it alone.
      entry.prevent_overflow = *value;
    }
  }
  return read;
}

}  // namespace

// Letters and digits are tested by ASCII range, so each byte of a multi-byte UTF-8 character
// fails. "panel:1/a" passes and "my window" fails because of the blank. Length is not limited.
bool is_valid_window_label(std::string_view label) {
  if (label.empty())
    return false;
  for (char c : label) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '/' || c == ':' || c == '_';
    if (!allowed)
      return false;
  }
  return true;
}

// Admits a single path component: slashes, colons and blanks are outside the permitted characters,
// and the ban on a final dot also rules out "." and "..". "profile-1" and ".cache" pass.
// read_window_entry does not call this; it is a separate step.
Result<void> check_data_folder_name(std::string_view name) {
  auto allowed = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  };
  // Windows drops trailing dots (so "..." would be ".."), and takes these names, with any
  // extension, for devices rather than folders.
  auto is_device_name = [](std::string_view text) {
    // Only the part before the first dot counts, so "NUL.tar.gz" has the stem "nul" once lowered.
    // Without a dot, find gives npos and the whole name is the stem.
    std::string stem(text.substr(0, text.find('.')));
    for (char& c : stem)
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul")
      return true;
    // Matches "com0" to "com9" and "lpt0" to "lpt9"; "com10" has five characters and passes. The
    // length test comes first so that stem[3] exists.
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '0' && stem[3] <= '9';
  };
  // The order matters: back() needs a character, and && stops before it when the name is empty.
  const bool ok = !name.empty() && name.size() <= kMaxDataFolderNameLength && name.back() != '.' &&
                  std::all_of(name.begin(), name.end(), allowed) && !is_device_name(name);
  if (ok)
    return success();
  return fail(
      "window entry: `dataDirectory` must be the name of one folder inside the "
      "program's data folder: 1 to " +
      std::to_string(kMaxDataFolderNameLength) +
      " letters, digits, '-', '_' and '.', not ending in '.' and not a device name such as "
      "\"nul\"");
}

// The label is the one required field, so {"label": "main"} is a complete entry and everything
// else takes the defaults of a fresh `WindowEntry`.
Result<WindowEntry> read_window_entry(const json& object) {
  if (!object.is_object())
    return fail("window entry must be a JSON object");
  // find_value treats null as absent, so a null label is reported as missing and not as the wrong
  // kind.
  const json* label = find_value(object, "label");
  if (label == nullptr)
    return fail("window entry: `label` is required");
  if (!label->is_string())
    return wrong_kind("label", "a string");
  WindowEntry entry;
  entry.label = label->get<std::string>();
  if (!is_valid_window_label(entry.label)) {
    return fail(
        "window entry: `label` must be a non-empty string of letters, digits, "
        "'-', '/', ':' and '_', not \"" +
        entry.label + "\"");
  }
  auto read = read_fields(object, entry);
  if (!read)
    return read.take_error();
  return entry;
}

// Unset optional fields are left out, not written as null; reading treats the two alike. The
// remaining fields are written even when they hold their defaults.
json to_json(const WindowEntry& entry) {
  json out = json::object();
  out["label"] = entry.label;
  for (const auto& field : kFlags)
    out[field.key] = entry.*field.member;
  for (const auto& field : kTexts)
    out[field.key] = entry.*field.member;
  for (const auto& field : kSizes)
    out[field.key] = entry.*field.member;
  // Accepts an optional of whatever type json can convert, so the tables below and the two single
  // fields further down share it.
  auto put_optional = [&out](std::string_view key, const auto& value) {
    if (value)
      out[key] = *value;
  };
  for (const auto& field : kOptionalFlags)
    put_optional(field.key, entry.*field.member);
  for (const auto& field : kOptionalTexts)
    put_optional(field.key, entry.*field.member);
  for (const auto& field : kOptionalSizes)
    put_optional(field.key, entry.*field.member);
  for (const auto& field : kOptionalPositions)
    put_optional(field.key, entry.*field.member);

  if (entry.theme)
    out["theme"] = enum_to_json(*entry.theme);
  out["titleBarStyle"] = enum_to_json(entry.title_bar_style);
  if (entry.background_throttling) {
    out["backgroundThrottling"] = enum_to_json(*entry.background_throttling);
  }
  out["scrollBarStyle"] = enum_to_json(entry.scroll_bar_style);
  if (entry.background_color) {
    const Rgba& c = *entry.background_color;
    // Always four numbers, whichever form was read: "#f00" comes out as [255, 0, 0, 255].
    out["backgroundColor"] = json::array({c.red, c.green, c.blue, c.alpha});
  }
  if (entry.traffic_light_position) {
    // A braced list of pairs that each begin with a string becomes a JSON object, here {"x": ...,
    // "y": ...}.
    out["trafficLightPosition"] = {{"x", entry.traffic_light_position->x},
                                   {"y", entry.traffic_light_position->y}};
  }
  put_optional("dataStoreIdentifier", entry.data_store_identifier);
  put_optional("windowEffects", entry.window_effects);
  // The boolean form is not restored: `true` comes out as an object holding the default margin,
  // and `false` as no key at all.
  if (entry.prevent_overflow) {
    const LogicalSize& margin = entry.prevent_overflow->margin;
    out["preventOverflow"] = {{"width", margin.width}, {"height", margin.height}};
  }
  return out;
}

}  // namespace tarnwick::config
