// Writes the installer's Start-menu shortcut, carrying the application id (see shell_link.h):
//   make_shortcut.exe <link file> <target> <working folder> <icon file> <app id> <description>
// Exit status 0 when the file was written, 1 with a message on standard error otherwise. Run by
// the installer from its temporary folder; one thread.
#include <cstdio>
#include <string>

#include "packaging/windows/shell_link.h"

namespace {

std::u16string utf16(const wchar_t* text) {
  std::u16string out;
  for (; *text != L'\0'; ++text)
    out.push_back(static_cast<char16_t>(*text));
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::fputs(
        "usage: make_shortcut <link> <target> <working folder> <icon> <app id> "
        "<description>\n",
        stderr);
    return 1;
  }
  tarnwick::packaging::ShellLinkAttributes attributes;
  attributes.target = utf16(argv[2]);
  attributes.working_directory = utf16(argv[3]);
  attributes.icon_path = utf16(argv[4]);
  attributes.app_id = utf16(argv[5]);
  attributes.description = utf16(argv[6]);
  auto bytes = tarnwick::packaging::build_shell_link(attributes);
  if (!bytes) {
    std::fprintf(stderr, "make_shortcut: %s\n", bytes.error().c_str());
    return 1;
  }
  FILE* file = _wfopen(argv[1], L"wb");
  if (file == nullptr) {
    std::fputs("make_shortcut: cannot create the link file\n", stderr);
    return 1;
  }
  const bool written = std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size();
  if (std::fclose(file) != 0 || !written) {
    std::fputs("make_shortcut: cannot write the link file\n", stderr);
    return 1;
  }
  return 0;
}
