// The gtk event loop's delayed tasks: the shell's runner behind a real GLib main loop, whose
// timeout sources hand the tasks back when they are due.
#include "platform/gtk/gtk_event_loop.h"

#include <gtest/gtest.h>

#include "unit/platform/event_loop_cases.h"

namespace tarnwick::gtk {
namespace {

// A delayed task comes through its timeout source.
TEST(GtkEventLoop, ADelayedTaskRunsFromItsTimerAndOneNotDueIsDroppedAtTheStop) {
  GtkEventLoop loop;
  event_loop_cases::delayed_task_runs_from_its_timer_and_one_not_due_is_dropped(loop);
}

}  // namespace
}  // namespace tarnwick::gtk
