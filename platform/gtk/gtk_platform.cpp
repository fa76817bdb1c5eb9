#include "platform/gtk/gtk_platform.h"

#include <gtk/gtk.h>

#include <string>

#include "platform/gtk/gtk_lost_display.h"
#include "platform/gtk/gtk_main_thread.h"
#include "platform/gtk/gtk_tray.h"
#include "platform/gtk/gtk_webview.h"
#include "platform/gtk/gtk_window.h"

namespace tarnwick::gtk {

// The flag is set only after gtk_init_check succeeds, so a failed call can be repeated. Later
// calls skip the display checks but still record the calling thread.
Result<std::unique_ptr<GtkPlatform>> GtkPlatform::create() {
  static bool initialised = false;
  if (!initialised) {
    const char* x11 = g_getenv("DISPLAY");
    const char* wayland = g_getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
      return fail(
          "no graphical display (DISPLAY and WAYLAND_DISPLAY are unset): run it in a desktop "
          "session, or for a quick look under xvfb-run -a");
    }
    if (!gtk_init_check(nullptr, nullptr)) {
      // The check above guarantees that one of the two is set, so wayland is not null when it is
      // used here. With DISPLAY=":0" the message names ":0", even if WAYLAND_DISPLAY is set too.
      return fail("cannot open the display " + std::string(x11 != nullptr && *x11 ? x11 : wayland) +
                  ": run it in a desktop session, or for a quick look under xvfb-run -a");
    }
    initialised = true;
  }
  remember_toolkit_thread();
  return std::unique_ptr<GtkPlatform>(new GtkPlatform());
}

GtkPlatform::GtkPlatform() : m_notifier(m_runtime_folder) {
  end_cleanly_when_display_is_lost(m_runtime_folder);
}

GtkPlatform::~GtkPlatform() {
  forget_lost_display_folder();
}

Result<std::unique_ptr<shell::NativeWindow>> GtkPlatform::create_window(
    const shell::WindowAttributes& attributes, shell::WindowDelegate& delegate) {
  if (attributes.icon)
    m_runtime_folder.offer_product_icon(*attributes.icon);
  return std::unique_ptr<shell::NativeWindow>(
      std::make_unique<GtkNativeWindow>(attributes, delegate));
}

Result<std::unique_ptr<shell::NativeWebView>> GtkPlatform::create_webview(
    shell::NativeWindow& window, const shell::WebViewAttributes& attributes,
    shell::WebViewDelegate& delegate) {
  auto* gtk_window = dynamic_cast<GtkNativeWindow*>(&window);
  if (gtk_window == nullptr)
    return fail("the window does not belong to the gtk backend");
  auto webview = GtkNativeWebView::create(m_web_contexts, *gtk_window, attributes, delegate);
  if (!webview)
    return webview.take_error();
  return std::unique_ptr<shell::NativeWebView>(std::move(*webview));
}

Result<std::unique_ptr<shell::NativeTray>> GtkPlatform::create_tray(
    const shell::TrayAttributes& attributes, shell::TrayDelegate& delegate) {
  auto tray = GtkNativeTray::create(m_runtime_folder, attributes, delegate);
  if (!tray)
    return tray.take_error();
  return std::unique_ptr<shell::NativeTray>(std::move(*tray));
}

}  // namespace tarnwick::gtk

namespace tarnwick::shell {

Result<std::unique_ptr<Platform>> create_platform() {
  auto platform = gtk::GtkPlatform::create();
  if (!platform)
    return platform.take_error();
  return std::unique_ptr<Platform>(std::move(*platform));
}

}  // namespace tarnwick::shell
