/*
 * Feeds apply_dpi_awareness a set of replaceable functions that log each call instead of changing
 * the process, then compares the log with the expected sequence. This shows both which function is
 * chosen and that the search stops at the first success.
 */
#include "platform/win32/dpi_awareness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::win32 {
namespace {

// Which functions a system provides and which calls fail, and the calls expected in order.
struct Case {
  const char* name;
  bool has_context;
  bool has_awareness;
  bool has_aware;
  // Applies only to the V2 context; the other fake calls succeed.
  bool v2_fails;
  std::vector<std::string> expected;
};

TEST(DpiAwareness, TriesTheNewestFunctionFirstAndFallsBackOnlyWhereTheOrderSays) {
  // In "v2 refused" the second attempt is still a context call, -3, and its success keeps the
  // older functions untouched. In "no context function" the oldest function is available but not
  // called.
  const Case cases[] = {
      {"everything", true, true, true, false, {"context -4"}},
      {"v2 refused", true, true, true, true, {"context -4", "context -3"}},
      {"no context function", false, true, true, false, {"awareness 2"}},
      {"only the oldest", false, false, true, false, {"aware"}},
      {"nothing", false, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> calls;
    DpiAwarenessFunctions functions;
    // A member left empty stands for a function the system does not provide, which differs from
    // one that is present and fails.
    if (c.has_context) {
      functions.set_process_dpi_awareness_context = [&](std::intptr_t context) {
        calls.push_back("context " + std::to_string(context));
        return !(c.v2_fails && context == kPerMonitorAwareV2Context);
      };
    }
    if (c.has_awareness) {
      functions.set_process_dpi_awareness = [&](int awareness) {
        calls.push_back("awareness " + std::to_string(awareness));
        return true;
      };
    }
    if (c.has_aware) {
      functions.set_process_dpi_aware = [&] {
        calls.push_back("aware");
        return true;
      };
    }
    apply_dpi_awareness(functions);
    EXPECT_EQ(calls, c.expected);
  }
}

}  // namespace
}  // namespace tarnwick::win32
