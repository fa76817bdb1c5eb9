// A program for the launcher's case: it writes the arguments it received, as the C runtime
// split its command line, one per line, to the file named by TARNWICK_ARGV_FILE. Built only for
// tests.
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
  const wchar_t* path = _wgetenv(L"TARNWICK_ARGV_FILE");
  if (path == nullptr)
    return 2;
  FILE* out = _wfopen(path, L"wb");
  if (out == nullptr)
    return 3;
  std::fprintf(out, "count %d\n", argc - 1);
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()), nullptr,
                            0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()), text.data(),
                        length, nullptr, nullptr);
    std::fprintf(out, "arg %s\n", text.c_str());
  }
  std::fclose(out);
  return 0;
}
