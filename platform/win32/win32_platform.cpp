#include "platform/win32/win32_platform.h"

#include "platform/win32/missing_runtime_text.h"
#include "platform/win32/win32_com.h"
#include "platform/win32/win32_dpi.h"
#include "platform/win32/win32_task_dialog.h"
#include "platform/win32/win32_tray.h"
#include "platform/win32/win32_window.h"

namespace tarnwick::win32 {

Result<std::unique_ptr<Win32Platform>> Win32Platform::create() {
  // Once per process, before the first window of any kind.
  static const bool aware = [] {
    apply_process_dpi_awareness();
    return true;
  }();
  (void)aware;
  ensure_com_on_this_thread();
  std::unique_ptr<Win32Platform> platform(new Win32Platform());
  auto loop = platform->m_loop.initialise();
  if (!loop) return loop.take_error();
  auto loader = WebView2Loader::load();
  if (loader) {
    platform->m_loader = std::move(*loader);
  } else {
    platform->m_loader_error = loader.error();
  }
  return platform;
}

Win32Platform::~Win32Platform() = default;

Result<std::unique_ptr<shell::NativeWindow>> Win32Platform::create_window(
    const shell::WindowSpec& spec, shell::WindowDelegate& delegate) {
  auto window = Win32Window::create(spec, delegate);
  if (!window) return window.take_error();
  return std::unique_ptr<shell::NativeWindow>(std::move(*window));
}

Result<std::unique_ptr<shell::NativeWebView>> Win32Platform::create_webview(
    shell::NativeWindow& window, const shell::WebViewSpec& spec,
    shell::WebViewDelegate& delegate) {
  (void)window;
  (void)spec;
  (void)delegate;
  if (!m_loader) return fail(m_loader_error);
  if (!m_loader->runtime_version()) {
    // The answer of start-up stands for the whole run: installing meanwhile changes nothing.
    show_missing_runtime_dialog();
    return fail(std::string(kMissingRuntimeFailure));
  }
  return fail("webview creation failed: not yet supported");
}

Result<std::unique_ptr<shell::NativeTray>> Win32Platform::create_tray(
    const shell::TraySpec& spec, shell::TrayDelegate& delegate) {
  auto tray = Win32Tray::create(spec, delegate);
  if (!tray) return tray.take_error();
  return std::unique_ptr<shell::NativeTray>(std::move(*tray));
}

}  // namespace tarnwick::win32

namespace tarnwick::shell {

Result<std::unique_ptr<Platform>> create_platform() {
  auto platform = win32::Win32Platform::create();
  if (!platform) return platform.take_error();
  return std::unique_ptr<Platform>(std::move(*platform));
}

}  // namespace tarnwick::shell
