#include "platform/win32/accelerator_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "shell/modules/menu_accelerator.h"

namespace tarnwick::win32 {
namespace {

TEST(AcceleratorKey, ReadsEveryKindOfKeyWithItsModifiers) {
  struct Case {
    const char* text;
    std::uint16_t key;
    bool ctrl, alt, shift;
  };
  const Case cases[] = {
      {"Ctrl+Shift+Q", 'Q', true, false, true},     {"Ctrl+Alt+Shift+A", 'A', true, true, true},
      {"Alt+7", '7', false, true, false},           {"F5", 0x74, false, false, false},
      {"Alt+F24", 0x87, false, true, false},        {"F1", 0x70, false, false, false},
      {"Ctrl+Plus", 0xBB, true, false, false},      {"Ctrl+=", 0xBB, true, false, false},
      {"Ctrl+-", 0xBD, true, false, false},         {"Ctrl+,", 0xBC, true, false, false},
      {"Ctrl+.", 0xBE, true, false, false},         {"Ctrl+/", 0xBF, true, false, false},
      {"Ctrl+;", 0xBA, true, false, false},         {"Ctrl+'", 0xDE, true, false, false},
      {"Ctrl+[", 0xDB, true, false, false},         {"Ctrl+]", 0xDD, true, false, false},
      {"Ctrl+\\", 0xDC, true, false, false},        {"Ctrl+`", 0xC0, true, false, false},
      {"Enter", 0x0D, false, false, false},         {"Shift+Tab", 0x09, false, false, true},
      {"Escape", 0x1B, false, false, false},        {"Ctrl+Backspace", 0x08, true, false, false},
      {"Ctrl+Space", 0x20, true, false, false},     {"Delete", 0x2E, false, false, false},
      {"Insert", 0x2D, false, false, false},        {"Home", 0x24, false, false, false},
      {"End", 0x23, false, false, false},           {"Shift+PageUp", 0x21, false, false, true},
      {"Shift+PageDown", 0x22, false, false, true}, {"Alt+Left", 0x25, false, true, false},
      {"Alt+Up", 0x26, false, true, false},         {"Alt+Right", 0x27, false, true, false},
      {"Alt+Down", 0x28, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto key = accelerator_key(c.text);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(*key, (AcceleratorKey{c.key, c.ctrl, c.alt, c.shift}));
  }
}

TEST(AcceleratorKey, LeavesUnboundWhatWindowsCannotBindOrWhatNamesNoKey) {
  const char* cases[] = {
      "Super+A",         // the Windows key's combinations belong to the system
      "Ctrl+Super+Q",    //
      "",                // no key
      "Ctrl+",           //
      "Ctrl+Ctrl+A",     // not normalised
      "Hyper+A",         // no such modifier
      "Ctrl+NoSuchKey",  // no such key
      "F0",              //
      "F25",             //
      "F05",             //
      "a",               // not normalised: the shell gives letters in upper case
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(accelerator_key(text), std::nullopt);
  }
}

// Every shortcut the shell lets through reaches Windows unless it uses Super.
TEST(AcceleratorKey, BindsWhatTheShellNormalisesUnlessItUsesSuper) {
  const char* typed[] = {"CmdOrCtrl+Shift+Q", "alt+f4", "Shift+plus", "Control+[", "Option+Return",
                         "ctrl+arrowup",      "Esc",    "Ctrl+Del",   "Command+K", "Meta+Alt+Z"};
  for (const char* text : typed) {
    SCOPED_TRACE(text);
    const auto normalised = shell::normalise_accelerator(text);
    ASSERT_TRUE(normalised) << normalised.error();
    const bool super = normalised->find("Super") != std::string::npos;
    EXPECT_EQ(accelerator_key(*normalised).has_value(), !super) << *normalised;
  }
}

}  // namespace
}  // namespace tarnwick::win32
