/*
 * Drives normalise_accelerator with tables of shortcut texts: good ones must come back in one
 * canonical spelling, bad ones as an error whose whole message is compared. The function takes
 * only text, so no application or window is built here.
 */
#include "shell/modules/menu_accelerator.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::shell {
namespace {

TEST(MenuAccelerator, ShortcutsAreNormalised) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Modifiers come out in the order Ctrl, Alt, Shift, Super however they were typed. CmdOrCtrl
  // becomes Ctrl while plain Cmd becomes Super, and a '+' used as the key is spelled Plus.
  const Case cases[] = {
      {"CmdOrCtrl+Shift+Q", "Ctrl+Shift+Q"},
      {"shift+commandorcontrol+q", "Ctrl+Shift+Q"},
      {"Option+Cmd+Control+Shift+F12", "Ctrl+Alt+Shift+Super+F12"},
      {" Alt + Enter ", "Alt+Enter"},
      {"Ctrl+Return", "Ctrl+Enter"},
      {"Super+ArrowUp", "Super+Up"},
      {"Ctrl++", "Ctrl+Plus"},
      {"Ctrl+Plus", "Ctrl+Plus"},
      {"Ctrl+,", "Ctrl+,"},
      {"F1", "F1"},
      {"Meta+7", "Super+7"},
  };
  for (const Case& c : cases) {
    auto normalised = normalise_accelerator(c.text);
    ASSERT_TRUE(normalised) << c.text << ": " << normalised.error();
    EXPECT_EQ(*normalised, c.expected) << c.text;
  }
}

TEST(MenuAccelerator, GarbageIsRefusedWithTheReason) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  // Spaces around parts are trimmed, so "Ctrl+ +Q" has an empty part.
  const Case cases[] = {
      {"", "it is empty"},
      {"Ctrl+Shift", "no key, only modifiers"},
      {"Ctrl+", "it ends with '+' but names no key"},
      {"Ctrl+ +Q", "an empty part between '+' signs"},
      {"Ctrl++Shift", "unknown key `+Shift`"},
      {"Ctrl+Q+W", "more than one key"},
      {"Q+Ctrl", "a modifier after the key"},
      {"Ctrl+Control+Q", "a modifier given twice"},
      {"Ctrl+Foo", "unknown key `Foo`"},
      {"Ctrl+F25", "unknown key `F25`"},
      {"Ctrl+F01", "unknown key `F01`"},
      {"Hyper+é", "unknown key `Hyper`"},
  };
  for (const Case& c : cases) {
    auto normalised = normalise_accelerator(c.text);
    ASSERT_FALSE(normalised) << c.text << " gave " << normalised.value_or("");
    EXPECT_EQ(normalised.error(),
              "invalid accelerator `" + std::string(c.text) + "`: " + std::string(c.reason));
  }
  // The length error leaves the text out, unlike the others, so an oversized input is not echoed
  // back.
  EXPECT_EQ(normalise_accelerator(std::string(500, 'A')).error(),
            "invalid accelerator: longer than 100 characters");
}

}  // namespace
}  // namespace tarnwick::shell
