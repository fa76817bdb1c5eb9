// A test-only stand-in for Microsoft's WebView2 bootstrapper (MicrosoftEdgeWebview2Setup.exe), for
// the installer check under Wine: it "installs" the runtime by writing the per-user registration
// the installer reads (HKCU\Software\Microsoft\EdgeUpdate\Clients\{F3017226-...}, value pv) and
// appends its command line to C:\webview2-bootstrapper.txt. Single-threaded.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kClientKey[] =
    L"Software\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kInstalledVersion[] = L"121.0.2277.83";

}  // namespace

int wmain(int argc, wchar_t** argv) {
  FILE* log = _wfopen(L"C:\\webview2-bootstrapper.txt", L"a");
  if (log != nullptr) {
    for (int i = 1; i < argc; ++i) {
      std::fwprintf(log, L"%ls%ls", i > 1 ? L" " : L"", argv[i]);
    }
    std::fwprintf(log, L"\n");
    std::fclose(log);
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kClientKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  const auto bytes = static_cast<DWORD>((std::wcslen(kInstalledVersion) + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetValueExW(key, L"pv", 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(kInstalledVersion), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? 0 : 1;
}
