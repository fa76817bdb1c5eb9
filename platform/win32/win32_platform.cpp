#include "platform/win32/win32_platform.h"

#include <cstdlib>

#include "platform/win32/missing_runtime_text.h"
#include "platform/win32/support/wide_text.h"
#include "platform/win32/webview2/webview2_webview.h"
#include "platform/win32/webview2_arguments.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_task_dialog.h"
#include "platform/win32/win32_tray.h"
#include "platform/win32/win32_window.h"

namespace tarnwick::win32 {
namespace {

// The user's default user-interface language as a locale name ("zh-TW"); "" when unknown, which
// leaves the runtime's own choice.
std::wstring user_interface_language() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  // The count includes the terminator, so a success is at least 1 and 0 means failure.
  if (LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
    return {};
  return name;
}

}  // namespace

Result<std::unique_ptr<Win32Platform>> Win32Platform::create() {
  // Once per process, before the first window of any kind.
  static const bool aware = [] {
    apply_process_dpi_awareness();
    return true;
  }();
  (void)aware;
  std::unique_ptr<Win32Platform> platform(new Win32Platform());
  auto loop = platform->m_loop.initialise();
  if (!loop)
    return loop.take_error();
  auto loader = WebView2Loader::load();
  if (loader) {
    platform->m_loader = std::move(*loader);
    platform->m_environments.emplace(reinterpret_cast<CreateEnvironmentFunction>(
        reinterpret_cast<void*>(platform->m_loader->create_environment_function())));
  } else {
    platform->m_loader_error = loader.error();
  }
  return platform;
}

// Members go in reverse order of declaration: the environments before the loader whose function
// they were given, the event loop last.
Win32Platform::~Win32Platform() = default;

Result<std::unique_ptr<shell::NativeWindow>> Win32Platform::create_window(
    const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) {
  auto window = Win32Window::create(attributes, delegate);
  if (!window)
    return window.take_error();
  return std::unique_ptr<shell::NativeWindow>(std::move(*window));
}

Result<void> Win32Platform::check_webview_engine() {
  if (!m_loader)
    return fail(m_loader_error);
  if (!m_loader->runtime_version()) {
    // The answer of start-up stands for the whole run: installing meanwhile changes nothing.
    show_missing_runtime_dialog();
    return fail(std::string(kMissingRuntimeFailure));
  }
  return success();
}

Result<std::unique_ptr<shell::NativeWebView>> Win32Platform::create_webview(
    shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
    shell::WebViewDelegate& delegate) {
  auto engine = check_webview_engine();
  if (!engine)
    return engine.take_error();
  // Every window of this backend is a Win32Window.
  auto& native = static_cast<Win32Window&>(window);
  if (native.handle() == nullptr)
    return fail("the window is destroyed");
  // The shell hears of dropped files, or the page handles them itself.
  if (auto drops = native.set_file_drops(attributes.drag_drop_enabled); !drops)
    return drops.take_error();
  EnvironmentSettings settings;
  if (attributes.runtime_folder)
    settings.browser_folder = to_wide(*attributes.runtime_folder);
  if (attributes.data_folder)
    settings.data_folder = to_wide(*attributes.data_folder);
  settings.language = user_interface_language();
  settings.browser_arguments =
      to_wide(browser_arguments(attributes.browser_arguments, attributes.rules.remote_automation));
  WebView2Context context{*m_environments,
                          [this](std::function<void()> task) { m_loop.post(std::move(task)); }};
  return std::unique_ptr<shell::NativeWebView>(WebView2WebView::create(
      std::move(context), &native, native.handle(), attributes, delegate, std::move(settings)));
}

Result<std::unique_ptr<shell::NativeTray>> Win32Platform::create_tray(
    const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate) {
  auto tray = Win32Tray::create(attributes, delegate);
  if (!tray)
    return tray.take_error();
  return std::unique_ptr<shell::NativeTray>(std::move(*tray));
}

}  // namespace tarnwick::win32

namespace tarnwick::shell {

Result<std::unique_ptr<Platform>> create_platform() {
  auto platform = win32::Win32Platform::create();
  if (!platform)
    return platform.take_error();
  return std::unique_ptr<Platform>(std::move(*platform));
}

}  // namespace tarnwick::shell
