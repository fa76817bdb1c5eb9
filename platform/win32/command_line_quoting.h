// Writing one argument into a Windows command line. A Windows program receives its arguments as
// one text and splits it itself (CommandLineToArgvW and the C runtime split alike); this writes
// an argument so that the split gives it back as exactly one argument, unchanged, whatever
// blanks, quotation marks or backslashes it holds. The launcher hands a link to a named program
// this way (the parameters of ShellExecuteExW).
#pragma once

#include <string>
#include <string_view>

namespace tarnwick::win32 {

// The argument between quotation marks, with each quotation mark preceded by a backslash and
// every run of backslashes doubled where it comes before a quotation mark (one that is part of
// the argument or the closing one). Works on UTF-8 (only ASCII bytes are special), so the result
// converts to UTF-16 for the system as it is. Pure; any thread.
std::string quote_windows_argument(std::string_view argument);

}  // namespace tarnwick::win32
