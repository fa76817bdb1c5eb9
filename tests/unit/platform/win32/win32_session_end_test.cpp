// The end of the session under Wine, inside one process: the session window's answer to
// WM_ENDSESSION waits until the loop has stopped and is gone, as the shell's clean-up happens in
// between; a request after the loop is gone touches nothing.
#include "platform/win32/win32_session_end.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/win32/win32_event_loop.h"

namespace tarnwick::win32 {
namespace {

TEST(SessionEnd, TheAnswerToTheSessionsEndWaitsUntilTheLoopIsGone) {
  auto loop = std::make_unique<Win32EventLoop>();
  ASSERT_TRUE(loop->initialise());
  int handled = 0;
  loop->set_stop_request_handler([&] {
    ++handled;
    loop->request_exit(0);
  });
  HWND session = FindWindowW(kSessionEndWindowClass, nullptr);
  ASSERT_NE(session, nullptr);

  std::atomic<bool> answered{false};
  std::thread system;
  const int status = loop->run([&] {
    // The system's side: asks, then tells, and waits for the answer.
    system = std::thread([&] {
      DWORD_PTR result = 0;
      SendMessageTimeoutW(session, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 60000,
                          &result);
      EXPECT_EQ(result, static_cast<DWORD_PTR>(TRUE));
      SendMessageTimeoutW(session, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_BLOCK, 60000,
                          &result);
      answered = true;
    });
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(handled, 1);
  // The loop has stopped, but the shell's clean-up after it has not ended yet.
  EXPECT_FALSE(answered);
  loop->set_stop_request_handler(nullptr);
  loop.reset();
  system.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(FindWindowW(kSessionEndWindowClass, nullptr), nullptr);
  request_program_stop();  // no loop: nothing is touched
}

// A later loop hears the end again (the tests, and nothing else, make more than one).
TEST(SessionEnd, ALaterLoopHearsTheEndAgain) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Win32EventLoop loop;
    ASSERT_TRUE(loop.initialise());
    loop.set_stop_request_handler([&] { loop.request_exit(7); });
    std::thread system([] { request_program_stop(); });
    system.join();
    EXPECT_EQ(loop.run(nullptr), 7);
  }
}

}  // namespace
}  // namespace tarnwick::win32
