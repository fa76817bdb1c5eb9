#include "platform/win32/command_line_quoting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarnwick::win32 {
namespace {

// Splits the arguments part of a command line as CommandLineToArgvW does: blanks and tabs
// outside quotation marks separate arguments; 2n backslashes before a quotation mark give n
// backslashes and the mark opens or closes quoting, 2n + 1 give n backslashes and a literal
// mark; backslashes elsewhere stand for themselves; inside quotes, two marks give one literal
// mark.
std::vector<std::string> split_arguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i == n)
      break;
    std::string argument;
    bool quoted = false;
    while (i < n) {
      const char c = line[i];
      if (!quoted && (c == ' ' || c == '\t'))
        break;
      if (c == '\\') {
        std::size_t run = 0;
        while (i < n && line[i] == '\\') {
          ++run;
          ++i;
        }
        if (i < n && line[i] == '"') {
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(run, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += c;
        ++i;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

TEST(WindowsCommandLine, QuotesAndEscapesOneArgument) {
  struct Case {
    std::string argument;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"https://example.com", R"("https://example.com")"},
      {"a b", R"("a b")"},
      {R"(a"b)", R"("a\"b")"},
      {R"(a\b)", R"("a\b")"},
      {R"(a\"b)", R"("a\\\"b")"},
      {R"(a\\"b)", R"("a\\\\\"b")"},
      {R"(a\)", R"("a\\")"},
      {R"(\\server\share\)", R"("\\server\share\\")"},
      {R"(""")", R"("\"\"\"")"},
      {"例子\\", "\"例子\\\\\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
  }
}

TEST(WindowsCommandLine, EveryLinkComesBackAsExactlyOneArgument) {
  const std::string hostile[] = {
      "",
      "https://example.com/a b\tc",
      R"(https://example.com/"quoted" "more")",
      R"(https://example.com/" --new-window "file:///C:/)",
      R"(https://example.com/\)",
      R"(https://example.com/\\)",
      R"(https://example.com/\\\"\\")",
      R"(\\server\share\file.exe)",
      "https://example.com/?a=1&b=2|calc;del *.*",
      "https://example.com/$(calc)`calc`%PATH%^&",
      "https://ab\n--new-window file:///C:/",
      "https://ab\r\ncalc",
      "https://a.example/ -e calc.exe",
      "-e calc.exe",
      R"(https://a.example/""")",
      "https://例子.测试/\u0301 ",
      "https://example.com/" + std::string(100000, '\\') + "\"" + std::string(100000, ' '),
  };
  for (const std::string& link : hostile) {
    const std::string quoted = quote_windows_argument(link);
    EXPECT_EQ(split_arguments(quoted), std::vector<std::string>{link}) << quoted;
    // Next to other arguments the link still neither swallows nor splits them.
    EXPECT_EQ(split_arguments("first " + quoted + " last"),
              (std::vector<std::string>{"first", link, "last"}))
        << quoted;
  }
}

}  // namespace
}  // namespace tarnwick::win32
