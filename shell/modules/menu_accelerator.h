// Reading the keyboard shortcut a page gives a menu item ("CmdOrCtrl+Shift+Q") into the one
// form the backends receive ("Ctrl+Shift+Q").
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tarnwick::shell {

// Checks a shortcut and answers it normalised: the modifiers in the order Ctrl, Alt, Shift,
// Super, then the key, joined by '+'. Modifiers (any case): CmdOrCtrl, CommandOrControl, Ctrl,
// Control (Ctrl); Command, Cmd, Super, Meta (Super); Alt, Option (Alt); Shift. The key, last and
// only one: a letter, a digit, F1 to F24, a named key (Space, Tab, Enter, Escape, Backspace,
// Delete, Insert, Home, End, PageUp, PageDown, Up, Down, Left, Right, Plus) or one punctuation
// mark of , . - = / ; ' [ ] \ `. Fails with "invalid accelerator `<text>`: <reason>". Any thread.
Result<std::string> normalise_accelerator(std::string_view text);

}  // namespace tarnwick::shell
