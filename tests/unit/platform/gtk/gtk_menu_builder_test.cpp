// Reading the shell's shortcuts into GTK's keys and modifiers; needs no display.
#include "platform/gtk/gtk_menu_builder.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace tarnwick::gtk {
namespace {

// Requires an exact match of key and modifier mask, so an extra modifier fails too. ASSERT leaves
// only this helper when the text does not parse; the calling test goes on with its next line.
void expect_accelerator(std::string_view text, unsigned key, unsigned modifiers) {
  const auto accelerator = parse_accelerator(text);
  ASSERT_TRUE(accelerator) << text;
  EXPECT_EQ(accelerator->key, key) << text;
  EXPECT_EQ(accelerator->modifiers, modifiers) << text;
}

TEST(GtkMenuBuilder, ReadsModifiersAndLetters) {
  // Letters give the lower-case key even with Shift, which is reported in the mask alone: Q
  // becomes GDK_KEY_q.
  expect_accelerator("Ctrl+Shift+Q", GDK_KEY_q, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
  expect_accelerator("Ctrl+Alt+Shift+Super+A", GDK_KEY_a,
                     GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK);
  expect_accelerator("Alt+7", GDK_KEY_7, GDK_MOD1_MASK);
  expect_accelerator("F5", GDK_KEY_F5, 0);
}

TEST(GtkMenuBuilder, ReadsNamedKeysAndPunctuation) {
  // The plus key is written as a word because the sign itself separates the parts.
  expect_accelerator("Ctrl+Plus", GDK_KEY_plus, GDK_CONTROL_MASK);
  expect_accelerator("Ctrl+,", GDK_KEY_comma, GDK_CONTROL_MASK);
  expect_accelerator("Ctrl+\\", GDK_KEY_backslash, GDK_CONTROL_MASK);
  expect_accelerator("Shift+PageDown", GDK_KEY_Page_Down, GDK_SHIFT_MASK);
  expect_accelerator("Enter", GDK_KEY_Return, 0);
  expect_accelerator("Ctrl+Backspace", GDK_KEY_BackSpace, GDK_CONTROL_MASK);
  expect_accelerator("Alt+F24", GDK_KEY_F24, GDK_MOD1_MASK);
}

TEST(GtkMenuBuilder, RefusesWhatNamesNoKey) {
  // A refused text gives an empty result. A modifier without a key, an unknown modifier and an
  // unknown key are refused alike.
  EXPECT_FALSE(parse_accelerator(""));
  EXPECT_FALSE(parse_accelerator("Ctrl+"));
  EXPECT_FALSE(parse_accelerator("Hyper+A"));
  EXPECT_FALSE(parse_accelerator("Ctrl+NoSuchKey"));
}

}  // namespace
}  // namespace tarnwick::gtk
