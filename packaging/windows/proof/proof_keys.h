// The keys of the kit's "press" request ("F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5") as Windows
// virtual-key codes: the modifiers first, the key last. No Windows header, so it is tested on
// every build. Pure; any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tarnwick::proof {

inline constexpr std::uint16_t kVirtualShift = 0x10;    // VK_SHIFT
inline constexpr std::uint16_t kVirtualControl = 0x11;  // VK_CONTROL
inline constexpr std::uint16_t kVirtualAlt = 0x12;      // VK_MENU
inline constexpr std::uint16_t kVirtualF1 = 0x70;       // VK_F1; F2 to F12 follow it

// Empty when a part is not one of ctrl, shift, alt, F1 to F12 or a lower-case letter, or when
// the text is empty or has an empty part ("ctrl+", "++").
template <typename Char>
std::vector<std::uint16_t> virtual_keys(std::basic_string_view<Char> text) {
  std::vector<std::uint16_t> keys;
  if (text.empty())
    return keys;
  for (;;) {
    const std::size_t plus = text.find(Char('+'));
    const std::basic_string_view<Char> part = text.substr(0, plus);
    const auto is = [&part](std::string_view name) {
      if (part.size() != name.size())
        return false;
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (part[i] != static_cast<Char>(name[i]))
          return false;
      }
      return true;
    };
    if (is("ctrl")) {
      keys.push_back(kVirtualControl);
    } else if (is("shift")) {
      keys.push_back(kVirtualShift);
    } else if (is("alt")) {
      keys.push_back(kVirtualAlt);
    } else if (part.size() == 1 && part[0] >= Char('a') && part[0] <= Char('z')) {
      keys.push_back(static_cast<std::uint16_t>('A' + (part[0] - Char('a'))));
    } else if (part.size() >= 2 && part.size() <= 3 && part[0] == Char('F')) {
      int number = 0;
      for (std::size_t i = 1; i < part.size(); ++i) {
        if (part[i] < Char('0') || part[i] > Char('9'))
          return {};
        number = number * 10 + static_cast<int>(part[i] - Char('0'));
      }
      if (number < 1 || number > 12)
        return {};
      keys.push_back(static_cast<std::uint16_t>(kVirtualF1 + number - 1));
    } else {
      return {};
    }
    if (plus == std::basic_string_view<Char>::npos)
      return keys;
    text.remove_prefix(plus + 1);
    if (text.empty())
      return {};
  }
}

}  // namespace tarnwick::proof
