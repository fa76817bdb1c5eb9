#include "shell/page_recovery.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnwick::shell {
namespace {

using Action = PageRecovery::Action;
using std::chrono::seconds;

TEST(PageRecovery, ThreeQuickReloadsThenTheOfflinePageWithLongerWaits) {
  struct Step {
    seconds at;  // since the start
    Action action;
    int delay_seconds;
    int in_a_row;
  };
  const std::vector<Step> steps = {
      {seconds(0), Action::kReload, 0, 1},
      {seconds(1), Action::kReload, 0, 2},
      {seconds(2), Action::kReload, 0, 3},
      {seconds(3), Action::kShowOfflinePage, 2, 4},
      {seconds(6), Action::kShowOfflinePage, 4, 5},
      {seconds(11), Action::kShowOfflinePage, 8, 6},
      {seconds(20), Action::kShowOfflinePage, 16, 7},
      {seconds(37), Action::kShowOfflinePage, 32, 8},
      {seconds(70), Action::kShowOfflinePage, 60, 9},
      {seconds(129), Action::kShowOfflinePage, 60, 10},
      // Lost again a minute after the last one, but the offline page had waited that minute.
      {seconds(189), Action::kShowOfflinePage, 60, 11},
      // A page that lived a minute after it came back starts afresh.
      {seconds(309), Action::kReload, 0, 1},
      {seconds(310), Action::kReload, 0, 2},
  };
  PageRecovery recovery;
  const PageRecovery::Clock::time_point start{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    const auto decision = recovery.on_process_gone(ProcessGoneReason::kCrashed, start + step.at);
    EXPECT_EQ(decision.action, step.action);
    EXPECT_EQ(decision.delay_seconds, step.delay_seconds);
    EXPECT_EQ(recovery.losses_in_a_row(), step.in_a_row);
  }
}

TEST(PageRecovery, EveryReasonOfAPageProcessCountsAlike) {
  PageRecovery recovery;
  const PageRecovery::Clock::time_point start{};
  const ProcessGoneReason reasons[] = {ProcessGoneReason::kCrashed, ProcessGoneReason::kOutOfMemory,
                                       ProcessGoneReason::kUnresponsive};
  for (ProcessGoneReason reason : reasons) {
    EXPECT_EQ(recovery.on_process_gone(reason, start).action, Action::kReload) << to_string(reason);
  }
  EXPECT_EQ(recovery.losses_in_a_row(), 3);
  EXPECT_EQ(recovery.on_process_gone(ProcessGoneReason::kCrashed, start).action,
            Action::kShowOfflinePage);
}

// A gone engine is started again (a new web view) at once within the first three losses in a
// row, counted with the page's own losses; past them after 2, 4, 8 … seconds, at most 60, never
// given up. The wait is not counted as the page's life: a page that lived a minute after it
// came back starts the count afresh.
TEST(PageRecovery, AGoneEngineIsStartedAgainAtOnceThreeTimesThenAfterLongerWaits) {
  struct Step {
    seconds at;
    ProcessGoneReason reason;
    Action action;
    int delay_seconds;
    int in_a_row;
  };
  const ProcessGoneReason kEngine = ProcessGoneReason::kEngineGone;
  const ProcessGoneReason kPage = ProcessGoneReason::kCrashed;
  const std::vector<Step> steps = {
      {seconds(0), kEngine, Action::kRecreateWebView, 0, 1},
      {seconds(1), kEngine, Action::kRecreateWebView, 0, 2},
      {seconds(2), kEngine, Action::kRecreateWebView, 0, 3},
      {seconds(3), kEngine, Action::kRecreateWebView, 2, 4},
      {seconds(6), kEngine, Action::kRecreateWebView, 4, 5},
      {seconds(11), kEngine, Action::kRecreateWebView, 8, 6},
      {seconds(20), kEngine, Action::kRecreateWebView, 16, 7},
      {seconds(37), kEngine, Action::kRecreateWebView, 32, 8},
      {seconds(70), kEngine, Action::kRecreateWebView, 60, 9},
      // Came back after 60 s and lived 59 s: still in the row, still the longest wait.
      {seconds(189), kEngine, Action::kRecreateWebView, 60, 10},
      // Came back after 60 s and lived a minute: afresh.
      {seconds(309), kPage, Action::kReload, 0, 1},
      {seconds(310), kPage, Action::kReload, 0, 2},
      {seconds(311), kEngine, Action::kRecreateWebView, 0, 3},
      {seconds(312), kEngine, Action::kRecreateWebView, 2, 4},
      {seconds(315), kPage, Action::kShowOfflinePage, 4, 5},
  };
  PageRecovery recovery;
  const PageRecovery::Clock::time_point start{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    const auto decision = recovery.on_process_gone(step.reason, start + step.at);
    EXPECT_EQ(decision.action, step.action);
    EXPECT_EQ(decision.delay_seconds, step.delay_seconds);
    EXPECT_EQ(recovery.losses_in_a_row(), step.in_a_row);
  }
}

}  // namespace
}  // namespace tarnwick::shell
