#include "platform/win32/accelerator_keys.h"

#include <array>

namespace tarnwick::win32 {
namespace {

std::optional<std::uint16_t> virtual_key(std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      return static_cast<std::uint16_t>(c);
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9')
        return std::nullopt;
      number = number * 10 + (key[i] - '0');
    }
    if (key[1] != '0' && number >= 1 && number <= 24)
      return static_cast<std::uint16_t>(kVkF1 + number - 1);
    return std::nullopt;
  }
  struct Named {
    std::string_view name;
    std::uint16_t key;
  };
  static constexpr std::array kNamed = {
      Named{"Space", kVkSpace},
      Named{"Tab", kVkTab},
      Named{"Enter", kVkEnter},
      Named{"Escape", kVkEscape},
      Named{"Backspace", kVkBackspace},
      Named{"Delete", kVkDelete},
      Named{"Insert", kVkInsert},
      Named{"Home", kVkHome},
      Named{"End", kVkEnd},
      Named{"PageUp", kVkPageUp},
      Named{"PageDown", kVkPageDown},
      Named{"Up", kVkUp},
      Named{"Down", kVkDown},
      Named{"Left", kVkLeft},
      Named{"Right", kVkRight},
      Named{"Plus", kVkOemPlus},
      Named{",", kVkOemComma},
      Named{".", kVkOemPeriod},
      Named{"-", kVkOemMinus},
      Named{"=", kVkOemPlus},
      Named{"/", kVkOemSlash},
      Named{";", kVkOemSemicolon},
      Named{"'", kVkOemQuote},
      Named{"[", kVkOemOpenBracket},
      Named{"]", kVkOemCloseBracket},
      Named{"\\", kVkOemBackslash},
      Named{"`", kVkOemBacktick},
  };
  for (const Named& named : kNamed) {
    if (named.name == key)
      return named.key;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AcceleratorKey> accelerator_key(std::string_view normalised) {
  AcceleratorKey result;
  std::string_view rest = normalised;
  // Modifiers come first, each followed by '+'; what is left after the last is the key (which
  // may itself be "+"-free only: the plus key is named "Plus").
  while (true) {
    const std::size_t plus = rest.find('+');
    if (plus == std::string_view::npos)
      break;
    const std::string_view modifier = rest.substr(0, plus);
    if (modifier == "Ctrl" && !result.ctrl) {
      result.ctrl = true;
    } else if (modifier == "Alt" && !result.alt) {
      result.alt = true;
    } else if (modifier == "Shift" && !result.shift) {
      result.shift = true;
    } else {
      return std::nullopt;  // Super, a repeated or unknown modifier
    }
    rest.remove_prefix(plus + 1);
  }
  const auto key = virtual_key(rest);
  if (!key)
    return std::nullopt;
  result.virtual_key = *key;
  return result;
}

}  // namespace tarnwick::win32
