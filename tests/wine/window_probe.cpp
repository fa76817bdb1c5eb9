// Looks at the windows of a running program from inside Wine, as a Windows tool would, and plays
// Explorer's part for notification-area icons. Built only for tests.
//
//   tarnwick_window_probe text TITLE        prints "class|text" for the top-level window titled
//                                           TITLE and each of its child windows; status 1 when
//                                           there is no such window
//   tarnwick_window_probe resize TITLE W H  asks the window titled TITLE to take the outer size
//                                           W x H (SetWindowPos, which the window's own limits
//                                           may refuse) and prints its inner size as "WxH"
//   tarnwick_window_probe tray BUTTON       sends the icon's press and release of BUTTON (left,
//                                           right, middle) to the first Tarnwick tray icon, as
//                                           Explorer reports a click (icon version 4)
//   tarnwick_window_probe foreground        prints the title of the foreground window as Windows
//                                           (Wine's server) has it, whatever the X window manager
//                                           shows as active
//   tarnwick_window_probe menu N            chooses the Nth item of the open popup menu with the
//                                           keyboard (Down N times, then Return); status 1 when
//                                           no menu is open
//   tarnwick_window_probe endsession [TITLE] ends the session for the program as Windows does:
//                                           WM_QUERYENDSESSION, then WM_ENDSESSION, sent to its
//                                           hidden session window (or to the top-level window
//                                           titled TITLE); prints the answers, then which of the
//                                           program's windows are left once the second returned
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The callback message and first icon id the win32 backend registers its icons with.
constexpr UINT kTrayCallbackMessage = WM_APP + 20;
constexpr UINT kFirstIconId = 1;

std::string utf8(const std::wstring& text) {
  if (text.empty())
    return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

void print_window(HWND window) {
  wchar_t class_name[256] = {};
  GetClassNameW(window, class_name, 256);
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  std::string line = utf8(class_name) + "|" + utf8(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r')
      c = ' ';
  }
  std::printf("%s\n", line.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"text") {
    HWND window = FindWindowW(nullptr, argv[2]);
    if (window == nullptr)
      return 1;
    print_window(window);
    EnumChildWindows(
        window,
        [](HWND child, LPARAM) -> BOOL {
          print_window(child);
          return TRUE;
        },
        0);
    return 0;
  }
  if (argc == 5 && std::wstring(argv[1]) == L"resize") {
    HWND window = FindWindowW(nullptr, argv[2]);
    if (window == nullptr)
      return 1;
    SetWindowPos(window, nullptr, 0, 0, _wtoi(argv[3]), _wtoi(argv[4]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(window, &client);
    std::printf("%ldx%ld\n", client.right - client.left, client.bottom - client.top);
    return 0;
  }
  if (argc == 3 && std::wstring(argv[1]) == L"tray") {
    HWND tray = FindWindowW(L"TarnwickTray", nullptr);
    if (tray == nullptr)
      return 1;
    const std::wstring button = argv[2];
    UINT down = WM_LBUTTONDOWN;
    UINT up = WM_LBUTTONUP;
    if (button == L"right") {
      down = WM_RBUTTONDOWN;
      up = WM_RBUTTONUP;
    } else if (button == L"middle") {
      down = WM_MBUTTONDOWN;
      up = WM_MBUTTONUP;
    }
    PostMessageW(tray, kTrayCallbackMessage, 0, MAKELPARAM(down, kFirstIconId));
    PostMessageW(tray, kTrayCallbackMessage, 0, MAKELPARAM(up, kFirstIconId));
    return 0;
  }
  if (argc == 2 && std::wstring(argv[1]) == L"foreground") {
    HWND window = GetForegroundWindow();
    if (window == nullptr)
      return 1;
    const int length = GetWindowTextLengthW(window);
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    title.resize(static_cast<std::size_t>(GetWindowTextW(window, title.data(), length + 1)));
    std::printf("%s\n", utf8(title).c_str());
    return 0;
  }
  if (argc == 3 && std::wstring(argv[1]) == L"menu") {
    // The open menu's window; its thread's menu loop reads the keys posted to it.
    HWND menu = nullptr;
    for (int attempt = 0; attempt < 50 && menu == nullptr; ++attempt) {
      menu = FindWindowW(L"#32768", nullptr);
      if (menu == nullptr || !IsWindowVisible(menu)) {
        menu = nullptr;
        Sleep(100);
      }
    }
    if (menu == nullptr)
      return 1;
    const int item = _wtoi(argv[2]);
    for (int i = 0; i < item; ++i) {
      PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageW(menu, WM_KEYUP, VK_DOWN, 0);
    }
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(menu, WM_KEYUP, VK_RETURN, 0);
    return 0;
  }
  if ((argc == 2 || argc == 3) && std::wstring(argv[1]) == L"endsession") {
    HWND window =
        argc == 3 ? FindWindowW(nullptr, argv[2]) : FindWindowW(L"TarnwickSessionEnd", nullptr);
    if (window == nullptr)
      return 1;
    DWORD_PTR answer = 0;
    const LRESULT queried = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                                SMTO_BLOCK, 60000, &answer);
    std::printf("query answered %s: %d\n", queried != 0 ? "yes" : "no", static_cast<int>(answer));
    const LRESULT ended = SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF,
                                              SMTO_BLOCK, 60000, &answer);
    // What is left the moment the program has answered: Windows may end it from now on.
    const bool tray = FindWindowW(L"TarnwickTray", nullptr) != nullptr;
    const bool windows = FindWindowW(L"TarnwickWindow", nullptr) != nullptr;
    std::printf("end answered %s\n", ended != 0 ? "yes" : "no");
    std::printf("left: tray %s, windows %s\n", tray ? "yes" : "no", windows ? "yes" : "no");
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: tarnwick_window_probe text TITLE | resize TITLE W H | tray BUTTON | foreground | "
      "menu N | endsession [TITLE]\n");
  return 2;
}
