/*
 * Parses a shortcut from left to right: the text is trimmed, split on '+', and each part is read
 * as a modifier or as the single key. Modifiers gather in a bit set, so the result lists them in a
 * fixed order whatever order the page gave: "shift+cmdorctrl+q" sets 4 and 1 and comes out as
 * "Ctrl+Shift+Q". The first broken rule ends the parse with its reason.
 */
#include "shell/modules/menu_accelerator.h"

#include <array>
#include <optional>
#include <vector>

namespace tarnwick::shell {
namespace {

// Longer than any shortcut a person types; keeps error texts short for garbage.
constexpr std::size_t kMaxAcceleratorLength = 100;

// One bit each, so that normalise_accelerator can join them with | and spot a repeat with &.
enum Modifier : unsigned { kCtrl = 1, kAlt = 2, kShift = 4, kSuper = 8 };

// Changes ASCII letters only, so the result does not depend on the locale and other UTF-8 bytes
// stay as they are.
std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

std::optional<Modifier> read_modifier(std::string_view token) {
  const std::string name = lower(token);
  // CmdOrCtrl means Ctrl on every platform here, so next to Ctrl it counts as a repeat.
  if (name == "cmdorctrl" || name == "commandorcontrol" || name == "ctrl" || name == "control") {
    return kCtrl;
  }
  if (name == "command" || name == "cmd" || name == "super" || name == "meta")
    return kSuper;
  if (name == "alt" || name == "option")
    return kAlt;
  if (name == "shift")
    return kShift;
  return std::nullopt;
}

// The key's normalised name, or nullopt for a token that names no key.
std::optional<std::string> read_key(std::string_view token) {
  if (token.size() == 1) {
    const char c = token[0];
    if (c >= 'a' && c <= 'z')
      return std::string(1, static_cast<char>(c - 'a' + 'A'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      return std::string(1, c);
    // '+' is absent because normalise_accelerator turns that token into Plus without calling this
    // function.
    if (std::string_view(",.-=/;'[]\\`").find(c) != std::string_view::npos) {
      return std::string(1, c);
    }
    return std::nullopt;
  }
  const std::string name = lower(token);
  // One-character tokens were handled above and the caller refuses empty ones, so name[1] exists.
  // At most two digits fit, and a leading zero is refused: F5 and F24 pass, F05 and F25 do not.
  if (name.size() <= 3 && name[0] == 'f') {
    int number = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9')
        return std::nullopt;
      number = number * 10 + (name[i] - '0');
    }
    if (name[1] != '0' && number >= 1 && number <= 24)
      return "F" + std::to_string(number);
    return std::nullopt;
  }
  struct Named {
    std::string_view name;
    std::string_view key;
  };
  static constexpr std::array kNamed = {
      Named{"space", "Space"},         Named{"tab", "Tab"},           Named{"enter", "Enter"},
      Named{"return", "Enter"},        Named{"escape", "Escape"},     Named{"esc", "Escape"},
      Named{"backspace", "Backspace"}, Named{"delete", "Delete"},     Named{"del", "Delete"},
      Named{"insert", "Insert"},       Named{"home", "Home"},         Named{"end", "End"},
      Named{"pageup", "PageUp"},       Named{"pagedown", "PageDown"}, Named{"up", "Up"},
      Named{"arrowup", "Up"},          Named{"down", "Down"},         Named{"arrowdown", "Down"},
      Named{"left", "Left"},           Named{"arrowleft", "Left"},    Named{"right", "Right"},
      Named{"arrowright", "Right"},    Named{"plus", "Plus"},
  };
  for (const Named& named : kNamed) {
    if (named.name == name)
      return std::string(named.key);
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> normalise_accelerator(std::string_view text) {
  // Unlike the other failures, this one does not quote the text. The length counts bytes, before
  // trimming.
  if (text.size() > kMaxAcceleratorLength) {
    return fail("invalid accelerator: longer than " + std::to_string(kMaxAcceleratorLength) +
                " characters");
  }
  const auto invalid = [text](std::string_view reason) {
    return fail("invalid accelerator `" + std::string(text) + "`: " + std::string(reason));
  };
  std::string_view rest = trim(text);
  if (rest.empty())
    return invalid("it is empty");

  // Split on '+'; a '+' right after a '+' (or at the start) is the plus key itself.
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  // i runs one past the last character so that the final part is stored too. For "Ctrl++" the
  // split at 4 leaves start at 5, the '+' at 5 is kept as content, and the parts are "Ctrl" and
  // "+".
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && (rest[i] != '+' || i == start))
      continue;
    tokens.push_back(trim(rest.substr(start, i - start)));
    start = i + 1;
  }
  // "Ctrl+" splits into "Ctrl" and an empty part; it is caught here to give a clearer reason than
  // the empty-part check below.
  if (start == rest.size() + 1 && !rest.empty() && rest.back() == '+' && tokens.back() != "+") {
    return invalid("it ends with '+' but names no key");
  }

  unsigned modifiers = 0;
  std::optional<std::string> key;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view token = tokens[i];
    // Comes from blanks between signs, as in "Ctrl+ +A"; "Ctrl++A" instead gives the part "+A",
    // which is an unknown key.
    if (token.empty())
      return invalid("an empty part between '+' signs");
    if (auto modifier = read_modifier(token)) {
      if (key)
        return invalid("a modifier after the key");
      if ((modifiers & *modifier) != 0)
        return invalid("a modifier given twice");
      modifiers |= *modifier;
      continue;
    }
    if (key)
      return invalid("more than one key");
    if (token == "+") {
      key = "Plus";
    } else {
      key = read_key(token);
      if (!key)
        return invalid("unknown key `" + std::string(token) + "`");
    }
  }
  if (!key)
    return invalid("no key, only modifiers");

  std::string result;
  if ((modifiers & kCtrl) != 0)
    result += "Ctrl+";
  if ((modifiers & kAlt) != 0)
    result += "Alt+";
  if ((modifiers & kShift) != 0)
    result += "Shift+";
  if ((modifiers & kSuper) != 0)
    result += "Super+";
  return result + *key;
}

}  // namespace tarnwick::shell
