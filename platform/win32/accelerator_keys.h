// The keyboard shortcut of a menu item, in the shell's normalised form ("Ctrl+Shift+Q"), read
// into what a Windows accelerator table holds: a virtual-key code and the Ctrl, Alt and Shift
// modifiers. No Windows header: tested on every build.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::win32 {

// The virtual-key codes the shortcuts use, as Windows numbers them (letters and digits are their
// upper-case ASCII codes).
inline constexpr std::uint16_t kVkBackspace = 0x08;
inline constexpr std::uint16_t kVkTab = 0x09;
inline constexpr std::uint16_t kVkEnter = 0x0D;
inline constexpr std::uint16_t kVkEscape = 0x1B;
inline constexpr std::uint16_t kVkSpace = 0x20;
inline constexpr std::uint16_t kVkPageUp = 0x21;
inline constexpr std::uint16_t kVkPageDown = 0x22;
inline constexpr std::uint16_t kVkEnd = 0x23;
inline constexpr std::uint16_t kVkHome = 0x24;
inline constexpr std::uint16_t kVkLeft = 0x25;
inline constexpr std::uint16_t kVkUp = 0x26;
inline constexpr std::uint16_t kVkRight = 0x27;
inline constexpr std::uint16_t kVkDown = 0x28;
inline constexpr std::uint16_t kVkInsert = 0x2D;
inline constexpr std::uint16_t kVkDelete = 0x2E;
inline constexpr std::uint16_t kVkF1 = 0x70;            // F1 to F24 follow one another
inline constexpr std::uint16_t kVkOemSemicolon = 0xBA;  // ; on US keyboards (VK_OEM_1)
inline constexpr std::uint16_t kVkOemPlus = 0xBB;       // the = and + key on any layout
inline constexpr std::uint16_t kVkOemComma = 0xBC;
inline constexpr std::uint16_t kVkOemMinus = 0xBD;
inline constexpr std::uint16_t kVkOemPeriod = 0xBE;
inline constexpr std::uint16_t kVkOemSlash = 0xBF;         // VK_OEM_2
inline constexpr std::uint16_t kVkOemBacktick = 0xC0;      // VK_OEM_3
inline constexpr std::uint16_t kVkOemOpenBracket = 0xDB;   // VK_OEM_4
inline constexpr std::uint16_t kVkOemBackslash = 0xDC;     // VK_OEM_5
inline constexpr std::uint16_t kVkOemCloseBracket = 0xDD;  // VK_OEM_6
inline constexpr std::uint16_t kVkOemQuote = 0xDE;         // VK_OEM_7

struct AcceleratorKey {
  std::uint16_t virtual_key = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  friend bool operator==(const AcceleratorKey&, const AcceleratorKey&) = default;
};

// The key and modifiers of a normalised shortcut (shell/modules/menu_accelerator.h). Nullopt for
// text that is not in that form, and for a shortcut with Super: Windows keeps the Windows key's
// combinations for itself, and an accelerator table has no such modifier, so such a shortcut is
// shown in the menu but not bound. Pure; any thread.
std::optional<AcceleratorKey> accelerator_key(std::string_view normalised);

}  // namespace tarnwick::win32
