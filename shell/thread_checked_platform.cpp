#include "shell/thread_checked_platform.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::shell {
namespace {

// ---- delegates: the backend calls the shell -----------------------------------------------

class CheckedWindowDelegate : public WindowDelegate {
 public:
  CheckedWindowDelegate(MainThreadChecker checker, WindowDelegate& inner)
      : m_checker(checker), m_inner(inner) {}

  void on_resized(PhysicalSize inner_size) override {
    check("WindowDelegate::on_resized");
    m_inner.on_resized(inner_size);
  }
  void on_moved(PhysicalPosition outer_position) override {
    check("WindowDelegate::on_moved");
    m_inner.on_moved(outer_position);
  }
  bool on_close_requested() override {
    check("WindowDelegate::on_close_requested");
    return m_inner.on_close_requested();
  }
  void on_destroyed() override {
    check("WindowDelegate::on_destroyed");
    m_inner.on_destroyed();
  }
  void on_focus_changed(bool focused) override {
    check("WindowDelegate::on_focus_changed");
    m_inner.on_focus_changed(focused);
  }
  void on_scale_factor_changed(double scale_factor, PhysicalSize inner_size) override {
    check("WindowDelegate::on_scale_factor_changed");
    m_inner.on_scale_factor_changed(scale_factor, inner_size);
  }
  void on_theme_changed(Theme theme) override {
    check("WindowDelegate::on_theme_changed");
    m_inner.on_theme_changed(theme);
  }
  void on_drag(const DragEvent& event) override {
    check("WindowDelegate::on_drag");
    m_inner.on_drag(event);
  }
  void on_menu_item(std::string_view item_id) override {
    check("WindowDelegate::on_menu_item");
    m_inner.on_menu_item(item_id);
  }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  WindowDelegate& m_inner;
};

class CheckedWebViewDelegate : public WebViewDelegate {
 public:
  CheckedWebViewDelegate(MainThreadChecker checker, WebViewDelegate& inner)
      : m_checker(checker), m_inner(inner) {}

  void on_protocol_request(std::string_view protocol, shell::EndpointRequest request,
                           shell::EndpointResponder respond) override {
    check("WebViewDelegate::on_protocol_request");
    // The answer reaches the backend on the main thread too.
    if (respond) {
      respond = [checker = m_checker,
                 respond = std::move(respond)](shell::EndpointResponse response) {
        TARNWICK_ASSERT_MAIN_THREAD(checker, "EndpointResponder");
        respond(std::move(response));
      };
    }
    m_inner.on_protocol_request(protocol, std::move(request), std::move(respond));
  }
  void on_message_posted(std::string message, std::string sender_url) override {
    check("WebViewDelegate::on_message_posted");
    m_inner.on_message_posted(std::move(message), std::move(sender_url));
  }
  void on_message_with_reply(std::string message, std::string sender_url,
                             shell::MessageReplySender reply) override {
    check("WebViewDelegate::on_message_with_reply");
    if (reply) {
      reply = [checker = m_checker, reply = std::move(reply)](std::optional<std::string> text) {
        TARNWICK_ASSERT_MAIN_THREAD(checker, "MessageReplySender");
        reply(std::move(text));
      };
    }
    m_inner.on_message_with_reply(std::move(message), std::move(sender_url), std::move(reply));
  }
  void on_document_committed(std::string url) override {
    check("WebViewDelegate::on_document_committed");
    m_inner.on_document_committed(std::move(url));
  }
  void on_load_finished(std::string url) override {
    check("WebViewDelegate::on_load_finished");
    m_inner.on_load_finished(std::move(url));
  }
  bool on_network_error(std::string url) override {
    check("WebViewDelegate::on_network_error");
    return m_inner.on_network_error(std::move(url));
  }
  void on_reload_requested(bool bypass_cache) override {
    check("WebViewDelegate::on_reload_requested");
    m_inner.on_reload_requested(bypass_cache);
  }
  void on_creation_finished(Result<void> outcome) override {
    check("WebViewDelegate::on_creation_finished");
    m_inner.on_creation_finished(std::move(outcome));
  }
  void on_process_gone(ProcessGoneReason reason) override {
    check("WebViewDelegate::on_process_gone");
    m_inner.on_process_gone(reason);
  }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  WebViewDelegate& m_inner;
};

class CheckedTrayDelegate : public TrayDelegate {
 public:
  CheckedTrayDelegate(MainThreadChecker checker, TrayDelegate& inner)
      : m_checker(checker), m_inner(inner) {}

  void on_tray_event(const TrayEvent& event) override {
    TARNWICK_ASSERT_MAIN_THREAD(m_checker, "TrayDelegate::on_tray_event");
    m_inner.on_tray_event(event);
  }
  void on_menu_item(std::string_view item_id) override {
    TARNWICK_ASSERT_MAIN_THREAD(m_checker, "TrayDelegate::on_menu_item");
    m_inner.on_menu_item(item_id);
  }

 private:
  MainThreadChecker m_checker;
  TrayDelegate& m_inner;
};

// ---- native objects: the shell calls the backend ------------------------------------------

// A native window and the checking delegate its backend calls. The backend's window goes
// first, while the delegate it may still call is there.
class CheckedWindow : public NativeWindow {
 public:
  CheckedWindow(MainThreadChecker checker, WindowDelegate& delegate)
      : m_checker(checker), m_delegate(checker, delegate) {}
  ~CheckedWindow() override {
    check("NativeWindow::~NativeWindow");
    m_inner.reset();
  }

  WindowDelegate& delegate() { return m_delegate; }
  void adopt(std::unique_ptr<NativeWindow> inner) { m_inner = std::move(inner); }
  NativeWindow& inner() { return *m_inner; }

  Result<void> show() override { return check("NativeWindow::show"), m_inner->show(); }
  Result<void> hide() override { return check("NativeWindow::hide"), m_inner->hide(); }
  Result<void> set_focus() override {
    return check("NativeWindow::set_focus"), m_inner->set_focus();
  }
  Result<void> close() override { return check("NativeWindow::close"), m_inner->close(); }
  Result<void> destroy() override { return check("NativeWindow::destroy"), m_inner->destroy(); }
  Result<void> maximize() override { return check("NativeWindow::maximize"), m_inner->maximize(); }
  Result<void> unmaximize() override {
    return check("NativeWindow::unmaximize"), m_inner->unmaximize();
  }
  Result<void> minimize() override { return check("NativeWindow::minimize"), m_inner->minimize(); }
  Result<void> unminimize() override {
    return check("NativeWindow::unminimize"), m_inner->unminimize();
  }

  bool is_visible() const override {
    return check("NativeWindow::is_visible"), m_inner->is_visible();
  }
  bool is_minimized() const override {
    return check("NativeWindow::is_minimized"), m_inner->is_minimized();
  }
  bool is_maximized() const override {
    return check("NativeWindow::is_maximized"), m_inner->is_maximized();
  }
  bool is_focused() const override {
    return check("NativeWindow::is_focused"), m_inner->is_focused();
  }
  bool is_fullscreen() const override {
    return check("NativeWindow::is_fullscreen"), m_inner->is_fullscreen();
  }
  bool is_decorated() const override {
    return check("NativeWindow::is_decorated"), m_inner->is_decorated();
  }
  bool is_resizable() const override {
    return check("NativeWindow::is_resizable"), m_inner->is_resizable();
  }
  bool is_maximizable() const override {
    return check("NativeWindow::is_maximizable"), m_inner->is_maximizable();
  }
  bool is_minimizable() const override {
    return check("NativeWindow::is_minimizable"), m_inner->is_minimizable();
  }
  bool is_closable() const override {
    return check("NativeWindow::is_closable"), m_inner->is_closable();
  }
  bool is_enabled() const override {
    return check("NativeWindow::is_enabled"), m_inner->is_enabled();
  }
  bool is_always_on_top() const override {
    return check("NativeWindow::is_always_on_top"), m_inner->is_always_on_top();
  }
  std::string title() const override { return check("NativeWindow::title"), m_inner->title(); }

  PhysicalSize inner_size() const override {
    return check("NativeWindow::inner_size"), m_inner->inner_size();
  }
  PhysicalSize outer_size() const override {
    return check("NativeWindow::outer_size"), m_inner->outer_size();
  }
  PhysicalPosition inner_position() const override {
    return check("NativeWindow::inner_position"), m_inner->inner_position();
  }
  PhysicalPosition outer_position() const override {
    return check("NativeWindow::outer_position"), m_inner->outer_position();
  }
  double scale_factor() const override {
    return check("NativeWindow::scale_factor"), m_inner->scale_factor();
  }
  Theme theme() const override { return check("NativeWindow::theme"), m_inner->theme(); }

  std::optional<MonitorInfo> current_monitor() const override {
    return check("NativeWindow::current_monitor"), m_inner->current_monitor();
  }
  std::optional<MonitorInfo> primary_monitor() const override {
    return check("NativeWindow::primary_monitor"), m_inner->primary_monitor();
  }
  std::vector<MonitorInfo> available_monitors() const override {
    return check("NativeWindow::available_monitors"), m_inner->available_monitors();
  }
  Result<PhysicalPoint> cursor_position() const override {
    return check("NativeWindow::cursor_position"), m_inner->cursor_position();
  }

  Result<void> start_dragging() override {
    return check("NativeWindow::start_dragging"), m_inner->start_dragging();
  }
  Result<void> set_menu(std::optional<std::vector<MenuItemAttributes>> menu) override {
    return check("NativeWindow::set_menu"), m_inner->set_menu(std::move(menu));
  }
  Result<void> popup_menu(std::vector<MenuItemAttributes> menu,
                          std::optional<PhysicalPosition> position) override {
    return check("NativeWindow::popup_menu"), m_inner->popup_menu(std::move(menu), position);
  }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  CheckedWindowDelegate m_delegate;
  std::unique_ptr<NativeWindow> m_inner;
};

class CheckedWebView : public NativeWebView {
 public:
  CheckedWebView(MainThreadChecker checker, WebViewDelegate& delegate)
      : m_checker(checker), m_delegate(checker, delegate) {}
  ~CheckedWebView() override {
    check("NativeWebView::~NativeWebView");
    m_inner.reset();
  }

  WebViewDelegate& delegate() { return m_delegate; }
  void adopt(std::unique_ptr<NativeWebView> inner) { m_inner = std::move(inner); }

  bool is_ready() const override { return check("NativeWebView::is_ready"), m_inner->is_ready(); }
  void evaluate_script(std::string script) override {
    check("NativeWebView::evaluate_script");
    m_inner->evaluate_script(std::move(script));
  }
  std::string url() const override { return check("NativeWebView::url"), m_inner->url(); }
  Result<void> navigate(std::string url) override {
    return check("NativeWebView::navigate"), m_inner->navigate(std::move(url));
  }
  Result<void> reload(bool bypass_cache) override {
    return check("NativeWebView::reload"), m_inner->reload(bypass_cache);
  }
  Result<void> show_html(std::string html) override {
    return check("NativeWebView::show_html"), m_inner->show_html(std::move(html));
  }
  PhysicalPosition position() const override {
    return check("NativeWebView::position"), m_inner->position();
  }
  PhysicalSize size() const override { return check("NativeWebView::size"), m_inner->size(); }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  CheckedWebViewDelegate m_delegate;
  std::unique_ptr<NativeWebView> m_inner;
};

class CheckedTray : public NativeTray {
 public:
  CheckedTray(MainThreadChecker checker, TrayDelegate& delegate)
      : m_checker(checker), m_delegate(checker, delegate) {}
  ~CheckedTray() override {
    check("NativeTray::~NativeTray");
    m_inner.reset();
  }

  TrayDelegate& delegate() { return m_delegate; }
  void adopt(std::unique_ptr<NativeTray> inner) { m_inner = std::move(inner); }

  Result<void> set_icon(RgbaImage icon) override {
    return check("NativeTray::set_icon"), m_inner->set_icon(std::move(icon));
  }
  Result<void> set_tooltip(std::optional<std::string> tooltip) override {
    return check("NativeTray::set_tooltip"), m_inner->set_tooltip(std::move(tooltip));
  }
  Result<void> set_menu(std::vector<MenuItemAttributes> menu) override {
    return check("NativeTray::set_menu"), m_inner->set_menu(std::move(menu));
  }
  Result<void> set_visible(bool visible) override {
    return check("NativeTray::set_visible"), m_inner->set_visible(visible);
  }
  Result<void> set_title(std::optional<std::string> title) override {
    return check("NativeTray::set_title"), m_inner->set_title(std::move(title));
  }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  CheckedTrayDelegate m_delegate;
  std::unique_ptr<NativeTray> m_inner;
};

}  // namespace

// The backend's loop; post(), request_exit() and is_main_thread() stay open to any thread.
class ThreadCheckedPlatform::CheckedEventLoop : public EventLoop {
 public:
  CheckedEventLoop(MainThreadChecker checker, EventLoop& inner)
      : m_checker(checker), m_inner(inner) {}

  int run(std::function<void()> on_ready) override {
    return check("EventLoop::run"), m_inner.run(std::move(on_ready));
  }
  bool post(std::function<void()> task) override { return m_inner.post(std::move(task)); }
  bool post_after(std::chrono::milliseconds delay, std::function<void()> task) override {
    return check("EventLoop::post_after"), m_inner.post_after(delay, std::move(task));
  }
  bool request_exit(int exit_code) override { return m_inner.request_exit(exit_code); }
  bool is_main_thread() const override { return m_inner.is_main_thread(); }
  void set_stop_request_handler(std::function<void()> handler) override {
    check("EventLoop::set_stop_request_handler");
    m_inner.set_stop_request_handler(std::move(handler));
  }

 private:
  void check(std::string_view call) const { TARNWICK_ASSERT_MAIN_THREAD(m_checker, call); }

  MainThreadChecker m_checker;
  EventLoop& m_inner;
};

ThreadCheckedPlatform::ThreadCheckedPlatform(Platform& inner)
    : m_inner(inner),
      m_checker(inner.event_loop()),
      m_event_loop(std::make_unique<CheckedEventLoop>(m_checker, inner.event_loop())) {}

ThreadCheckedPlatform::~ThreadCheckedPlatform() = default;

EventLoop& ThreadCheckedPlatform::event_loop() {
  return *m_event_loop;
}

Result<std::unique_ptr<NativeWindow>> ThreadCheckedPlatform::create_window(
    const WindowAttributes& attributes, WindowDelegate& delegate) {
  TARNWICK_ASSERT_MAIN_THREAD(m_checker, "Platform::create_window");
  auto checked = std::make_unique<CheckedWindow>(m_checker, delegate);
  auto window = m_inner.create_window(attributes, checked->delegate());
  if (!window)
    return window.take_error();
  checked->adopt(std::move(*window));
  return std::unique_ptr<NativeWindow>(std::move(checked));
}

Result<std::unique_ptr<NativeWebView>> ThreadCheckedPlatform::create_webview(
    NativeWindow& window, const WebViewAttributes& attributes, WebViewDelegate& delegate) {
  TARNWICK_ASSERT_MAIN_THREAD(m_checker, "Platform::create_webview");
  // The backend knows its own windows only.
  NativeWindow& native = static_cast<CheckedWindow&>(window).inner();
  auto checked = std::make_unique<CheckedWebView>(m_checker, delegate);
  auto webview = m_inner.create_webview(native, attributes, checked->delegate());
  if (!webview)
    return webview.take_error();
  checked->adopt(std::move(*webview));
  return std::unique_ptr<NativeWebView>(std::move(checked));
}

Result<std::unique_ptr<NativeTray>> ThreadCheckedPlatform::create_tray(
    const TrayAttributes& attributes, TrayDelegate& delegate) {
  TARNWICK_ASSERT_MAIN_THREAD(m_checker, "Platform::create_tray");
  auto checked = std::make_unique<CheckedTray>(m_checker, delegate);
  auto tray = m_inner.create_tray(attributes, checked->delegate());
  if (!tray)
    return tray.take_error();
  checked->adopt(std::move(*tray));
  return std::unique_ptr<NativeTray>(std::move(checked));
}

Result<void> ThreadCheckedPlatform::check_webview_engine() {
  TARNWICK_ASSERT_MAIN_THREAD(m_checker, "Platform::check_webview_engine");
  return m_inner.check_webview_engine();
}

}  // namespace tarnwick::shell
