// The rule for a window whose page died with the web engine's process behind it: reload it,
// but never in a tight loop. The first three losses in a row are reloaded at once; after that
// the offline page takes the window and loads the page again after 2, 4, 8 … seconds (at most
// 60), a longer wait each time the page is lost again. A loss counts as "in a row" unless the
// page lived a minute after it came back (the offline page's wait not counted); a page that
// lived longer starts afresh.
//
// When the engine's main process is gone the web view cannot load anything again: the window
// gets a new web view (a new engine) that loads the page. Those losses count in the same row:
// within the first three the web view is made again at once; past them it is made again after
// the same growing waits (2, 4, 8 … seconds, at most 60; the wait not counted as the page's
// life), so an engine that keeps dying is never restarted in a tight loop and the window is
// never left without its page for good.
//
// Main thread only (the web view's delegate owns it).
#pragma once

#include <chrono>

#include "shell/process_gone_reason.h"

namespace tarnwick::shell {

class PageRecovery {
 public:
  using Clock = std::chrono::steady_clock;

  // Losses in a row that are reloaded at once.
  static constexpr int kImmediateReloads = 3;
  // A page that lived this long after it came back starts the count afresh.
  static constexpr std::chrono::seconds kSettledAfter{60};

  enum class Action {
    kReload,           // load the page again now
    kShowOfflinePage,  // the offline page, which loads the page after `delay_seconds`
    kRecreateWebView,  // after `delay_seconds`, a new web view in place of the old one
  };
  struct Decision {
    Action action = Action::kReload;
    int delay_seconds = 0;  // kShowOfflinePage, kRecreateWebView (0: at once)
  };

  // The page's process is gone, at `now`.
  Decision on_process_gone(ProcessGoneReason reason, Clock::time_point now);

  // Losses counted in the present row.
  int losses_in_a_row() const { return m_losses_in_a_row; }

 private:
  int m_losses_in_a_row = 0;
  Clock::time_point m_last_loss{};
  int m_last_delay_seconds = 0;  // the wait before the page came back after the last loss
};

}  // namespace tarnwick::shell
