// Prints what a shortcut file holds, one "key=value" line each, in UTF-8:
//   read_shortcut.exe <link file>
// target, working and icon as the system's own shell-link object reads them (IShellLinkW), and
// app_id (System.AppUserModel.ID) read from the file's bytes with the installer's link reader,
// because not every shell keeps that property when it loads a link (Wine's does not). Exit
// status 1 with a message when the file cannot be read. Test tool; one thread.
#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "packaging/windows/shell_link.h"

namespace {

std::string utf8(const wchar_t* text, int units = -1) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, units, out.data(), size, nullptr, nullptr);
  if (units < 0 && !out.empty())
    out.pop_back();  // the NUL
  return out;
}

std::string utf8(const std::u16string& text) {
  return utf8(reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: read_shortcut <link file>\n", stderr);
    return 1;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return 1;
  IShellLinkW* link = nullptr;
  IPersistFile* file = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))) ||
      FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
      FAILED(file->Load(argv[1], STGM_READ))) {
    std::fputs("read_shortcut: the shell cannot load the link\n", stderr);
    return 1;
  }
  wchar_t text[MAX_PATH * 4] = {};
  int icon_index = 0;
  if (SUCCEEDED(link->GetPath(text, MAX_PATH * 4, nullptr, 0)))
    std::printf("target=%s\n", utf8(text).c_str());
  if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 4)))
    std::printf("working=%s\n", utf8(text).c_str());
  if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 4, &icon_index)))
    std::printf("icon=%s,%d\n", utf8(text).c_str(), icon_index);
  file->Release();
  link->Release();

  std::ifstream in(std::filesystem::path(argv[1]), std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  auto facts = tarnwick::packaging::read_shell_link(bytes);
  if (!facts) {
    std::fprintf(stderr, "read_shortcut: %s\n", facts.error().c_str());
    return 1;
  }
  std::printf("app_id=%s\n", utf8(facts->app_id).c_str());
  return 0;
}
