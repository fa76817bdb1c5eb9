// Task dialogs: the start-up failure and the missing web view runtime. TaskDialogIndirect lives
// in version 6 of the common controls, which the executable's manifest asks for; it is looked up
// by name so that a program without that manifest still shows a plain message box.
#pragma once

#include <string_view>

namespace tarnwick::win32 {

// A modal dialog without owner: title "Error", the error icon, `text`, one OK button; Esc and
// Enter close it. Returns when it is closed. Main thread.
void show_error_dialog(std::string_view text);

// The missing-runtime dialog: the same frame, the content of missing_runtime_text.h with its
// hyperlink enabled; a click on the link opens the address with ShellExecuteW and leaves the
// dialog open. Returns when it is closed. Main thread.
void show_missing_runtime_dialog();

}  // namespace tarnwick::win32
