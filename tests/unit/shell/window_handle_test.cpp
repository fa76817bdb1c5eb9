#include "shell/window_handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/headless/headless_platform.h"
#include "shell/builder.h"
#include "unit/shell/shell_test_support.h"

namespace tarnwick::shell {
namespace {

using headless::HeadlessPlatform;
using headless::HeadlessWindow;

config::WindowEntry entry_for(const char* label) {
  config::WindowEntry entry;
  entry.label = label;
  entry.title = label;
  return entry;
}

// Window "a" is put in a state, with window "b" open beside it; then one operation runs on "a".
TEST(ShellWindowHandle, ShowAndFocusActOnlyWhenTheStateCallsForIt) {
  enum class Op { kShow, kFocus };
  // The three flags are the state expected of "a" after the operation, not the one it starts in.
  struct Case {
    const char* name;
    std::function<void(HeadlessWindow&)> arrange;
    Op op;
    bool visible;
    bool minimized;
    bool focused;
    std::size_t native_calls;  // show() or set_focus() calls that reached the backend
  };
  auto hidden = [](HeadlessWindow& w) { (void)w.hide(); };
  auto in_background = [](HeadlessWindow&) {};  // "b" was created last and holds the focus
  auto minimised = [](HeadlessWindow& w) { (void)w.minimize(); };
  auto hidden_minimised = [](HeadlessWindow& w) {
    (void)w.minimize();
    (void)w.hide();
  };
  // Tells the window that it has gained the focus without a focus request, so the request counter
  // stays at zero.
  auto focused = [](HeadlessWindow& w) { w.fire_focus_changed(true); };
  // Showing depends on visibility alone: a minimised window counts as visible, so it gets no call
  // and stays minimised. Focusing needs a window that is visible, not minimised and not yet
  // focused. Skipping the call is still a success.
  const Case cases[] = {
      {"show hidden", hidden, Op::kShow, true, false, false, 1},
      {"show visible", in_background, Op::kShow, true, false, false, 0},
      {"show minimised", minimised, Op::kShow, true, true, false, 0},
      {"show hidden minimised", hidden_minimised, Op::kShow, true, true, false, 1},
      {"focus hidden", hidden, Op::kFocus, false, false, false, 0},
      {"focus visible", in_background, Op::kFocus, true, false, true, 1},
      {"focus minimised", minimised, Op::kFocus, true, true, false, 0},
      {"focus focused", focused, Op::kFocus, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a fresh platform and application, so the request counters start at zero. The
    // platform is declared first because the application uses it and must be destroyed before it.
    HeadlessPlatform platform;
    Builder builder;
    auto app = testing::build_or_die(builder, platform);
    ASSERT_TRUE(app->handle().create_window(entry_for("a")));
    // Creating "b" after "a" takes the focus away from "a", which the rows starting in the
    // background rely on.
    ASSERT_TRUE(app->handle().create_window(entry_for("b")));
    HeadlessWindow& a = *platform.window("a");
    c.arrange(a);
    auto handle = app->handle().get_window("a");
    ASSERT_TRUE(handle);

    const auto result = c.op == Op::kShow ? handle->show() : handle->set_focus();

    EXPECT_TRUE(result) << result.error();
    EXPECT_EQ(a.is_visible(), c.visible);
    EXPECT_EQ(a.is_minimized(), c.minimized);
    EXPECT_EQ(a.is_focused(), c.focused);
    // The counters tell a skipped call from a native call that changed nothing, which the flags
    // alone could not show.
    EXPECT_EQ(c.op == Op::kShow ? a.show_requests() : a.focus_requests(), c.native_calls);
  }
}

TEST(ShellWindowHandle, OffTheMainThreadOperationsArePostedAndGoneWindowsFail) {
  HeadlessPlatform platform;
  Builder builder;
  auto app = testing::build_or_die(builder, platform);
  ASSERT_TRUE(app->handle().create_window(entry_for("a")));
  HeadlessWindow& a = *platform.window("a");
  (void)a.hide();
  auto handle = *app->handle().get_window("a");

  Result<void> from_thread = fail("not run");
  std::thread other([&] { from_thread = handle.show(); });
  other.join();
  EXPECT_TRUE(from_thread);
  EXPECT_FALSE(a.is_visible());  // not yet: it waits for the main thread
  platform.loop().run_until_idle();
  EXPECT_TRUE(a.is_visible());

  ASSERT_TRUE(handle.destroy());
  for (const auto& operation :
       {&WindowHandle::show, &WindowHandle::set_focus, &WindowHandle::hide, &WindowHandle::close}) {
    auto gone = (handle.*operation)();
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error(), "window not found");
  }
}

}  // namespace
}  // namespace tarnwick::shell
