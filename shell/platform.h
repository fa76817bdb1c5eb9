// The seam between the portable shell and a window backend (gtk, win32, headless).
//
// A backend implements the abstract classes below and nothing else: it turns each request into
// the toolkit's call and each toolkit notification into a delegate call. It decides nothing:
// which window closes, when the program ends, what a page may call and what a window shows are
// decided above this line, in the shell, so the headless backend tests them.
//
// Threads. The "main thread" is the thread that runs EventLoop::run(). Everything here is
// main-thread only unless its comment says otherwise; the exceptions are EventLoop::post(),
// EventLoop::request_exit(), EventLoop::is_main_thread(), Notifier, Launcher and SystemInfo,
// which any thread may call. Backends call every delegate on the main thread, from the event
// loop, one notification at a time, in the order the toolkit reported them. Debug builds check
// these rules at every call across this seam (shell/thread_checked_platform.h).
//
// Units. Sizes and positions handed to a backend at creation (WindowAttributes) are logical pixels;
// everything a backend reports back (queries and notifications) is in physical pixels.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "base/rgba_image.h"
#include "shell/process_gone_reason.h"
#include "shell/web_exchange.h"

namespace tarnwick::shell {

// ---- plain values -------------------------------------------------------------------------

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// A point that may fall between pixels, such as the cursor position.
struct PhysicalPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

struct PhysicalRect {
  PhysicalPosition position;
  PhysicalSize size;
  friend bool operator==(const PhysicalRect&, const PhysicalRect&) = default;
};

// One display. `position` is its top-left corner in the virtual screen; `work_area` is the part
// the taskbar or panels do not cover.
struct MonitorInfo {
  std::optional<std::string> name;
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalRect work_area;
  double scale_factor = 1.0;
  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

enum class Theme { kLight, kDark };

// "light" or "dark".
std::string_view to_string(Theme theme);

// Pixels travel through the seam as the program's one image value (base/rgba_image.h).
using tarnwick::RgbaImage;

// ---- menus --------------------------------------------------------------------------------

// One entry of a native menu, described in full; a menu is a list of them. Backends build the
// native menu from this value and rebuild it when the shell hands them a changed one.
struct MenuItemAttributes {
  enum class Kind {
    kItem,       // a plain item that reports its id when chosen
    kCheck,      // an item with a check mark; `checked` is its state
    kSeparator,  // a line between groups; id and label unused
    kSubmenu,    // opens `children`; reports nothing itself
  };
  std::string id;
  std::string label;
  bool enabled = true;
  std::optional<std::string> accelerator;  // e.g. "Ctrl+Shift+Q"; shown, and bound in windows
  Kind kind = Kind::kItem;
  bool checked = false;                      // kCheck
  std::optional<RgbaImage> icon;             // kItem: drawn beside the label
  std::vector<MenuItemAttributes> children;  // kSubmenu
  friend bool operator==(const MenuItemAttributes&, const MenuItemAttributes&) = default;

  // A plain, enabled item without accelerator.
  static MenuItemAttributes plain(std::string id, std::string label) {
    MenuItemAttributes item;
    item.id = std::move(id);
    item.label = std::move(label);
    return item;
  }
};

// ---- event loop ---------------------------------------------------------------------------

// The main thread's loop. One per process. Every backend builds it on the shell's task runner
// (shell/main_thread_runner.h), so the rules below hold alike on each; docs/threads.md has them
// in full. The backend names its main thread once, when it builds the loop, before any worker
// starts.
//
// Modal loops: a task may open one (a popup menu or a task dialog on Windows, a nested main loop
// on Linux). Tasks keep their order through it: while it is open, the tasks queued behind the
// modal task run from inside it, then those posted meanwhile, one at a time; the modal task goes
// on after its loop closes.
class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Runs the loop on the main thread until request_exit(). Calls `on_ready` once, on this
  // thread, when the loop runs and before any posted task; tasks then run one at a time, in
  // the order they were posted.
  // Tasks still queued when the loop stops are destroyed unrun before run() returns. Returns
  // the code given to request_exit().
  virtual int run(std::function<void()> on_ready) = 0;

  // Queues a task to run on the main thread. Any thread; also before run(). Returns false (and
  // destroys the task unrun) when the loop has stopped and takes no more tasks.
  virtual bool post(std::function<void()> task) = 0;

  // Queues a task to run on the main thread once `delay` has passed (the toolkit's timer); from
  // then on it waits in order with the posted tasks. Main thread only. A delayed task not yet
  // due when the loop stops is destroyed unrun. Returns false (and destroys the task unrun) off
  // the main thread or when the loop has stopped.
  virtual bool post_after(std::chrono::milliseconds delay, std::function<void()> task) = 0;

  // Asks the loop to stop after the task that runs now; run() then returns `exit_code`. Any
  // thread. Returns false when the loop has already stopped. The first request wins.
  virtual bool request_exit(int exit_code) = 0;

  // Whether the caller is on the main thread. Any thread.
  virtual bool is_main_thread() const = 0;

  // The system asks the program to end: the session ends or the process is told to stop
  // (SIGTERM, SIGINT, SIGHUP on Linux; the end of the session or a console close on Windows).
  // The backend only wakes the loop; `handler` then runs on the main thread, as a task of the
  // loop, and decides. Main thread, before run(); a later call replaces the handler.
  virtual void set_stop_request_handler(std::function<void()> handler) = 0;
};

// ---- windows ------------------------------------------------------------------------------

// How to build one native window. Sizes and positions are logical pixels; the backend scales
// them by the monitor's scale factor.
struct WindowAttributes {
  std::string label;
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width;
  std::optional<double> min_height;
  std::optional<double> max_width;
  std::optional<double> max_height;
  std::optional<double> x;  // x and y together, or the system places the window
  std::optional<double> y;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible = true;
  bool focus = true;  // take the keyboard focus when shown at creation
  bool focusable = true;
  bool skip_taskbar = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool shadow = true;
  bool content_protected = false;
  bool visible_on_all_workspaces = false;
  std::optional<Theme> theme;  // unset: follow the system
  std::optional<RgbaImage> icon;
};

// What happens to files dragged over a window.
struct DragEvent {
  enum class Kind { kEnter, kOver, kDrop, kLeave };
  Kind kind = Kind::kEnter;
  std::vector<std::string> paths;  // kEnter and kDrop
  PhysicalPosition position;       // all but kLeave
};

// Implemented by the shell, one per window; called by the backend on the main thread.
class WindowDelegate {
 public:
  virtual ~WindowDelegate() = default;
  // The inner size changed.
  virtual void on_resized(PhysicalSize inner_size) = 0;
  // The window moved; the outer position.
  virtual void on_moved(PhysicalPosition outer_position) = 0;
  // The user or the system asks to close the window. Returns true to let it close: the
  // backend then destroys it. False keeps the window as it is.
  virtual bool on_close_requested() = 0;
  // The native window is gone (after destroy(), an allowed close, or the system). The last
  // call for this window; the shell releases the NativeWindow later, never inside this call.
  virtual void on_destroyed() = 0;
  // The window gained (true) or lost (false) the keyboard focus.
  virtual void on_focus_changed(bool focused) = 0;
  // The window's scale factor changed; `inner_size` is its new inner size.
  virtual void on_scale_factor_changed(double scale_factor, PhysicalSize inner_size) = 0;
  // The system theme that the window follows changed.
  virtual void on_theme_changed(Theme theme) = 0;
  // Files are dragged over the window.
  virtual void on_drag(const DragEvent& event) = 0;
  // An item of the window's menu bar or of a menu popped up in the window was chosen.
  virtual void on_menu_item(std::string_view item_id) = 0;
};

// One native top-level window. Main thread only. The shell owns it; destroying the object
// destroys the native window without calling the delegate.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Makes a hidden window visible, without restoring, un-minimising or focusing it.
  virtual Result<void> show() = 0;
  virtual Result<void> hide() = 0;
  // Brings the window to the foreground and gives it the keyboard focus.
  virtual Result<void> set_focus() = 0;
  // Asks to close, as the close button does: the delegate's on_close_requested decides.
  virtual Result<void> close() = 0;
  // Destroys the window without asking; on_destroyed follows.
  virtual Result<void> destroy() = 0;
  virtual Result<void> maximize() = 0;
  virtual Result<void> unmaximize() = 0;
  virtual Result<void> minimize() = 0;
  virtual Result<void> unminimize() = 0;

  virtual bool is_visible() const = 0;
  virtual bool is_minimized() const = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_focused() const = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_decorated() const = 0;
  virtual bool is_resizable() const = 0;
  virtual bool is_maximizable() const = 0;
  virtual bool is_minimizable() const = 0;
  virtual bool is_closable() const = 0;
  virtual bool is_enabled() const = 0;
  virtual bool is_always_on_top() const = 0;
  virtual std::string title() const = 0;

  virtual PhysicalSize inner_size() const = 0;
  virtual PhysicalSize outer_size() const = 0;
  virtual PhysicalPosition inner_position() const = 0;
  virtual PhysicalPosition outer_position() const = 0;
  virtual double scale_factor() const = 0;
  // The theme the window shows now ("follow the system" resolved).
  virtual Theme theme() const = 0;

  // The monitor that holds most of the window, if any.
  virtual std::optional<MonitorInfo> current_monitor() const = 0;
  virtual std::optional<MonitorInfo> primary_monitor() const = 0;
  virtual std::vector<MonitorInfo> available_monitors() const = 0;
  // The mouse cursor in the virtual screen.
  virtual Result<PhysicalPoint> cursor_position() const = 0;

  // Starts moving the window with the mouse (the press that is going on now).
  virtual Result<void> start_dragging() = 0;

  // Shows `menu` as the window's menu bar, replacing any; nullopt removes it. Choices reach
  // the delegate's on_menu_item.
  virtual Result<void> set_menu(std::optional<std::vector<MenuItemAttributes>> menu) = 0;
  // Opens `menu` as a context menu at `position` (inner, physical pixels), or at the mouse
  // pointer when unset. Returns once the menu is open; choices reach on_menu_item.
  virtual Result<void> popup_menu(std::vector<MenuItemAttributes> menu,
                                  std::optional<PhysicalPosition> position) = 0;
};

// ---- web views ----------------------------------------------------------------------------

// How to build the one web view of a window.
struct WebViewAttributes {
  std::string label;
  std::string url;  // the first page to load
  // Run in the main frame at document creation, before the page's scripts, on every
  // navigation, in this order.
  std::vector<std::string> init_scripts;
  // The runtime's profile folder (created by the shell); unset: the runtime's default.
  std::optional<std::string> data_folder;
  // Extra browser arguments; unset: the backend's defaults for this program.
  std::optional<std::string> browser_arguments;
  // A fixed web view runtime folder; unset: the runtime installed on the system.
  std::optional<std::string> runtime_folder;
  // Custom protocols to register; requests to "<name>.localhost" go to the delegate.
  std::vector<std::string> custom_protocols;
  bool https_scheme = false;  // serve the custom protocols on https instead of http
  std::optional<std::string> user_agent;
  bool drag_drop_enabled = true;
  bool devtools = false;
  bool incognito = false;
  bool transparent = false;
  WebRules rules;
};

// Implemented by the shell, one per web view; called by the backend on the main thread.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // A request to one of the registered custom protocols. `respond` is run once, always on the
  // main thread (the shell hops there), and the backend hands the answer to the runtime. The
  // backend's `respond` must stay safe to run after its web view is gone (it then drops it).
  virtual void on_protocol_request(std::string_view protocol, EndpointRequest request,
                                   EndpointResponder respond) = 0;
  // A text posted through the page's message channel. `sender_url` is the address of the
  // document that posted it: as the runtime reports it with the message where it does (WebView2
  // gives each message its Source), otherwise the address of the main-frame document last
  // reported through on_document_committed, never one still loading. Empty when no document has
  // committed yet; the shell refuses every call in such a message.
  virtual void on_message_posted(std::string message, std::string sender_url) = 0;
  // A text sent through the page's script message handler that answers each message
  // (kReplyMessageHandler), on a backend whose Platform::offers_message_replies().
  // `sender_url` as for on_message_posted: the main frame's committed document, as the handler
  // is reachable from the main frame's scripts only. `reply` settles the page's promise: the
  // delegate runs it exactly once, on the main thread, with the reply text, or with nullopt
  // to leave the page without an answer; the backend's `reply` stays safe to run after its
  // web view is gone (it then drops it), and answers nothing when dropped unrun. A delegate
  // that takes no such messages leaves them unanswered.
  virtual void on_message_with_reply(std::string message, std::string sender_url,
                                     MessageReplySender reply) {
    (void)message;
    (void)sender_url;
    if (reply)
      reply(std::nullopt);
  }
  // The main frame committed a new document at `url`: the first page, a navigation, a reload or
  // a history step (not a change within the document, such as a fragment or pushState).
  // Reported before anything the new document posts or requests. The earlier document is gone,
  // with whatever it registered.
  virtual void on_document_committed(std::string url) = 0;
  // The document at `url` finished loading. A load that failed is not reported here.
  virtual void on_load_finished(std::string url) = 0;
  // A main-frame load of `url` failed with a network error: the server could not be reached
  // or the connection broke before an answer (an answer with an HTTP error status is a page
  // like any other and finishes loading). A load cancelled by another navigation is not
  // reported. Returns true when the shell shows a page of its own instead; the backend then
  // keeps the engine's error page away, as it always does when WebRules::engine_error_page is
  // off.
  virtual bool on_network_error(std::string url) = 0;
  // The user pressed a reload key in the web view (F5 or Ctrl+R; with `bypass_cache`,
  // Ctrl+Shift+R or Ctrl+F5). The shell decides what reloading means.
  virtual void on_reload_requested(bool bypass_cache) = 0;
  // Creation of a web view that create_webview() returned not yet ready (is_ready() false)
  // has ended: success once the web view is ready, or the reason it failed. Called exactly
  // once for such a web view, later, from the event loop; never from inside create_webview()
  // and never for a web view that was ready at once.
  virtual void on_creation_finished(Result<void> outcome) = 0;
  // The engine's process that ran the main frame's page is gone (crashed, killed, ended for
  // its memory, given up as unresponsive), or with kEngineGone the engine itself, after which
  // the web view cannot load again. The document is dead with whatever it registered; the
  // shell decides what the window shows next. Processes that run no main-frame page (a
  // subframe's, the GPU's, utilities) are not reported.
  virtual void on_process_gone(ProcessGoneReason reason) { (void)reason; }
};

// One web view filling its window. Main thread only. The shell owns it and releases it before
// its window.
//
// Creation may finish later. Some runtimes (WebView2) build a web view in the background:
// create_webview() then returns at once with a web view that is not ready, and the backend tells
// the delegate's on_creation_finished() when it is ready or has failed. gtk and headless are
// ready at once. Until a web view is ready the shell does not call it: evaluate_script() and
// navigate() are queued by the shell, in order, and run once it is ready (dropped if creation
// fails); url() answers the first page. A web view that fails after the fact is released with
// its window (see Application).
class NativeWebView {
 public:
  virtual ~NativeWebView() = default;
  // Whether creation has finished; see above. A backend that is ready at once keeps the default.
  virtual bool is_ready() const { return true; }
  // Runs a script in the main frame of the current document; its result is dropped.
  virtual void evaluate_script(std::string script) = 0;
  // The address of the current document.
  virtual std::string url() const = 0;
  virtual Result<void> navigate(std::string url) = 0;
  // Loads the current page again; `bypass_cache` revalidates nothing from the cache.
  virtual Result<void> reload(bool bypass_cache) = 0;
  // Replaces the current document with `html`, a document of the program's own. It gets an
  // opaque origin and no address a page could load ("about:blank" as url()), so it is never
  // a local page and nothing else can navigate to it.
  virtual Result<void> show_html(std::string html) = 0;
  // Position inside the window and size, physical pixels.
  virtual PhysicalPosition position() const = 0;
  virtual PhysicalSize size() const = 0;
};

// ---- tray ---------------------------------------------------------------------------------

struct TrayAttributes {
  std::string id;
  RgbaImage icon;
  std::optional<std::string> tooltip;
  std::vector<MenuItemAttributes> menu;
  std::optional<std::string> title;
  bool menu_on_left_click = true;   // the menu opens when the left button is released
  bool menu_on_right_click = true;  // likewise for the right button
};

enum class MouseButton { kLeft, kRight, kMiddle };
enum class ButtonState { kDown, kUp };

// A mouse event on the tray icon.
struct TrayEvent {
  enum class Kind { kClick, kDoubleClick, kEnter, kMove, kLeave };
  Kind kind = Kind::kClick;
  MouseButton button = MouseButton::kLeft;  // kClick and kDoubleClick
  ButtonState state = ButtonState::kUp;     // kClick
  PhysicalPoint position;
};

// Implemented by the shell, one per tray icon; called by the backend on the main thread.
class TrayDelegate {
 public:
  virtual ~TrayDelegate() = default;
  virtual void on_tray_event(const TrayEvent& event) = 0;
  // A menu item was chosen.
  virtual void on_menu_item(std::string_view item_id) = 0;
};

// One icon in the notification area, shown from creation until the object is destroyed.
// Main thread only.
class NativeTray {
 public:
  virtual ~NativeTray() = default;
  virtual Result<void> set_icon(RgbaImage icon) = 0;
  virtual Result<void> set_tooltip(std::optional<std::string> tooltip) = 0;
  virtual Result<void> set_menu(std::vector<MenuItemAttributes> menu) = 0;
  virtual Result<void> set_visible(bool visible) = 0;
  // Text shown beside the icon where the panel supports it (Linux panels); unset for none.
  virtual Result<void> set_title(std::optional<std::string> title) = 0;
};

// ---- system services ----------------------------------------------------------------------

// A desktop notification, fully described; the backend only delivers it.
struct ToastRequest {
  std::string app_id;
  std::string document;  // the toast description (XML on Windows), built by the caller
  std::string title;
  std::string body;
  std::optional<std::string> sound;  // a named system sound
  bool silent = false;
};

// Shows notifications. Any thread (commands call it from the worker pool); it may block.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual Result<void> show(const ToastRequest& toast) = 0;
};

// Opens links and files with the system's handlers. Any thread; it may block.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // Opens `target`, passed as exactly one argument, with the default handler, or with the
  // named program when given. Fails with the system's error text.
  virtual Result<void> open(std::string_view target, std::optional<std::string_view> program) = 0;
};

// The user's folders that pages may ask for by kind. The local data folder has its own query.
enum class KnownFolder {
  kHome,
  kConfig,
  kData,
  kCache,
  kTemp,
  kDesktop,
  kDocuments,
  kDownloads,
  kPictures,
  kMusic,
  kVideos,
  kPublic,
  kTemplates,
  kFonts,
  kRuntime,
  kExecutables,
};

// Facts about the system. Any thread.
class SystemInfo {
 public:
  // The folder of that kind as an absolute path; unset when the system has none.
  virtual std::optional<std::string> known_folder(KnownFolder folder) const = 0;
  virtual ~SystemInfo() = default;
  // The OS name the page scripts are told: "windows" or "linux".
  virtual std::string os_name() const = 0;
  // The OS version as text, e.g. "10.0.22631".
  virtual std::string os_version() const = 0;
  // The user's local application data folder; unset when it cannot be determined.
  virtual std::optional<std::string> local_data_folder() const = 0;
  // The running executable's full path.
  virtual Result<std::string> executable_path() const = 0;
};

// ---- one running copy per user session -----------------------------------------------------

// What a later start of the program asks of the copy that runs.
enum class InstanceRequest {
  kShowMain,  // bring the main window forward (a second start)
  kQuit,      // end as the tray's quit item does (an installer that replaces the program)
};

// This process's claim to be the one running copy of the program in the user's session. The
// system holds the claim for the process: it goes when the object goes or when the process ends
// in any way, so a copy that was killed leaves nothing that blocks the next start.
class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
  // Hands each request of a later start to `receiver` from now until the object goes. The
  // receiver may be called on any thread and must not block. Once only.
  virtual Result<void> receive(std::function<void(InstanceRequest)> receiver) = 0;
};

// Claims the session for this process. A value holding nothing: another copy holds the claim
// and has been asked to bring its main window forward (this process then ends, status 0).
// Fails with a text when neither could be done. Each backend defines it once; main thread,
// before create_platform().
Result<std::unique_ptr<InstanceClaim>> claim_instance();

// ---- the backend --------------------------------------------------------------------------

// One backend: the event loop, the factories and the system services. Created on the main
// thread before the application; outlives it.
class Platform {
 public:
  virtual ~Platform() = default;
  virtual EventLoop& event_loop() = 0;
  // Builds a native window; the delegate must outlive it. Main thread.
  virtual Result<std::unique_ptr<NativeWindow>> create_window(const WindowAttributes& attributes,
                                                              WindowDelegate& delegate) = 0;
  // Builds the web view of `window`; the delegate must outlive it. Main thread.
  virtual Result<std::unique_ptr<NativeWebView>> create_webview(NativeWindow& window,
                                                                const WebViewAttributes& attributes,
                                                                WebViewDelegate& delegate) = 0;
  // Builds a tray icon and shows it; the delegate must outlive it. Main thread.
  virtual Result<std::unique_ptr<NativeTray>> create_tray(const TrayAttributes& attributes,
                                                          TrayDelegate& delegate) = 0;
  // Whether web views can be made at all, asked before each window is built: a backend whose
  // web view engine can be missing says so here (to the user too, as create_webview would), so
  // that no empty window is shown first. Main thread.
  virtual Result<void> check_webview_engine() { return success(); }
  virtual Notifier& notifier() = 0;
  virtual Launcher& launcher() = 0;
  virtual SystemInfo& system_info() = 0;
  // Whether web views offer a script message handler that answers each message (the route of
  // WebViewDelegate::on_message_with_reply). The shell tells the page scripts, which then send
  // small calls that way; without it they use the command endpoint. Each backend declares it.
  virtual bool offers_message_replies() const { return false; }
};

// The backend this build links. Each backend defines it once; main thread.
Result<std::unique_ptr<Platform>> create_platform();

// Makes sure the system offers what the backend needs and an older system may lack (on Windows
// icu.dll), before anything else of the program runs; the failure says which system is needed.
// Each backend defines it once; main thread, first thing in main.
Result<void> check_system_requirements();

// Shows a start-up failure that ends the program (status 101) to the user, and returns once the
// user has closed it: a task dialog titled "Error" on Windows (a GUI program: nobody reads its
// standard error), a message dialog on Linux when a display can be opened; nothing where the
// user cannot be shown anything. A failure the backend has already put in front of the user
// (the missing web view runtime dialog) is not shown twice. Callable before create_platform()
// and after a failed one, so that every start-up failure can be seen. Each backend defines it
// once; main thread.
void show_startup_failure(std::string_view text);

}  // namespace tarnwick::shell
