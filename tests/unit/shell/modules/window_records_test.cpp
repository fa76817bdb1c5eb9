/*
 * Checks which display a point falls on, and the JSON that displays and points turn into. The
 * values are built by hand, so no window or platform is needed. The lookup cases share one layout
 * with negative coordinates, while the record cases compare whole JSON values, so a missing, extra
 * or renamed key fails them.
 */
#include "shell/modules/window_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick::shell {
namespace {

// Two displays side by side: a 1920 x 1080 primary and a 1280 x 1024 one to its left, whose
// top edge is 100 pixels lower.
std::vector<MonitorInfo> two_monitors() {
  MonitorInfo primary;
  primary.name = "primary";
  primary.size = {1920, 1080};
  MonitorInfo left;
  left.name = "left";
  left.size = {1280, 1024};
  left.position = {-1280, 100};
  return {primary, left};
}

TEST(WindowRecords, MonitorAtPointHonoursEdgesAndNegativeCoordinates) {
  struct Case {
    double x;
    double y;
    std::optional<std::string> monitor;
  };
  // The left and top edges belong to a display, the right and bottom ones do not: x 1919.5 is on
  // the primary, 1920 is on none. The left display covers y from 100 up to but not including 100 +
  // 1024 = 1124.
  const Case cases[] = {
      {0, 0, "primary"},           {1919.5, 1079.5, "primary"}, {1920, 0, std::nullopt},
      {0, 1080, std::nullopt},     {-0.5, 500, "left"},         {-1280, 100, "left"},
      {-1280, 99.5, std::nullopt}, {-1281, 500, std::nullopt},  {-1, 1124, std::nullopt},
      {1e9, 1e9, std::nullopt},
  };
  const std::vector<MonitorInfo> monitors = two_monitors();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    const std::optional<MonitorInfo> found = monitor_at_point(monitors, c.x, c.y);
    // The name is itself optional, so an unnamed display would look like a miss here; both
    // displays in the layout need names.
    EXPECT_EQ(found ? found->name : std::nullopt, c.monitor);
  }
  EXPECT_EQ(monitor_at_point({}, 0, 0), std::nullopt);
}

TEST(WindowRecords, MonitorRecordsCarryEveryFieldUnderThePagesKeys) {
  MonitorInfo unnamed;
  unnamed.size = {800, 600};
  unnamed.position = {-800, -10};
  unnamed.work_area = {{-800, 0}, {800, 590}};
  unnamed.scale_factor = 1.25;
  EXPECT_EQ(monitor_record(unnamed), bridge::Json::parse(R"({
    "name": null,
    "size": {"width": 800, "height": 600},
    "position": {"x": -800, "y": -10},
    "workArea": {"position": {"x": -800, "y": 0}, "size": {"width": 800, "height": 590}},
    "scaleFactor": 1.25
  })"));
  EXPECT_EQ(optional_monitor_record(std::nullopt), bridge::Json(nullptr));
  EXPECT_EQ(monitor_list_record({}), bridge::Json::array());
  // Comparing the dumped text also pins the key order and the number format.
  EXPECT_EQ(point_record({-0.5, 3.75}).dump(), R"({"x":-0.5,"y":3.75})");
}

}  // namespace
}  // namespace tarnwick::shell
