#include "shell/thread_checked_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "shell/thread_check.h"
#include "shell/tray_options.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;

// Records the wrong-thread reports made while it lives, instead of ending the process.
class RecordedReports {
 public:
  RecordedReports()
      : m_previous(set_wrong_thread_handler([this](std::string_view call) {
          std::lock_guard lock(m_mutex);
          m_calls.emplace_back(call);
        })) {}
  ~RecordedReports() { set_wrong_thread_handler(std::move(m_previous)); }

  std::vector<std::string> take() {
    std::lock_guard lock(m_mutex);
    return std::exchange(m_calls, {});
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
  WrongThreadHandler m_previous;
};

class SilentTray : public TrayDelegate {
 public:
  void on_tray_event(const TrayEvent&) override {}
  void on_menu_item(std::string_view) override {}
};

// Each call is made on purpose from another thread; the first report names it. What the shell
// does in answer (more native calls, made from the same wrong thread) may be reported after it.
TEST(ThreadCheckedPlatform, WrongThreadCallsAreCaughtOnBothSidesOfTheSeam) {
  if (!TARNWICK_THREAD_CHECKS)
    GTEST_SKIP() << "a release build has no thread checks";
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  config::WindowEntry entry;
  entry.label = "main";
  ASSERT_TRUE(app->handle().create_window(entry));
  TrayOptions tray;
  tray.attributes.icon = RgbaImage{std::vector<std::uint8_t>(4, 0xFF), 1, 1};
  ASSERT_TRUE(app->handle().create_tray(tray));
  TrayAttributes another_tray;
  another_tray.icon = tray.attributes.icon;
  RecordedReports reports;

  struct Case {
    const char* name;
    std::function<void()> call;
    const char* reported;
  };
  SilentTray silent;
  const Case cases[] = {
      {"native window", [&] { (void)app->native_window("main")->show(); }, "NativeWindow::show"},
      {"native web view", [&] { (void)app->native_webview("main")->url(); }, "NativeWebView::url"},
      {"platform factory", [&] { (void)app->platform().create_tray(another_tray, silent); },
       "Platform::create_tray"},
      {"window delegate",
       [&] {
         platform.window("main")->fire_moved({3, 4});
       },
       "WindowDelegate::on_moved"},
      {"web view delegate", [&] { platform.webview("main")->finish_load(); },
       "WebViewDelegate::on_load_finished"},
      {"tray delegate", [&] { platform.trays().front()->enter(); }, "TrayDelegate::on_tray_event"},
      {"delayed task",
       [&] { (void)app->platform().event_loop().post_after(std::chrono::seconds(1), [] {}); },
       "EventLoop::post_after"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.call();  // on the main thread: nothing to report
    EXPECT_EQ(reports.take(), std::vector<std::string>{});

    std::thread wrong_thread(c.call);
    wrong_thread.join();
    const std::vector<std::string> reported = reports.take();
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), c.reported);
  }
}

}  // namespace
}  // namespace tarnwick::shell
