// The JSON records that the window and web view commands answer with: positions, sizes,
// rectangles and monitors, in physical pixels, with the keys pages read.
#pragma once

#include <optional>
#include <vector>

#include "bridge/page_call.h"
#include "shell/platform.h"

namespace tarnwick::shell {

// {"x", "y"}: whole numbers.
bridge::Json position_record(PhysicalPosition position);
// {"x", "y"}: numbers that may have a fraction (the cursor).
bridge::Json point_record(PhysicalPoint point);
// {"width", "height"}.
bridge::Json size_record(PhysicalSize size);
// {"position", "size"}.
bridge::Json rect_record(const PhysicalRect& rect);
// {"name", "size", "position", "workArea", "scaleFactor"}; name is null when unknown.
bridge::Json monitor_record(const MonitorInfo& monitor);
// A monitor record, or null.
bridge::Json optional_monitor_record(const std::optional<MonitorInfo>& monitor);
// A list of monitor records, in the given order.
bridge::Json monitor_list_record(const std::vector<MonitorInfo>& monitors);

// The first monitor whose area holds the point (left and top edges inside, right and bottom
// edges outside), or nothing when the point lies outside every monitor. Any thread.
std::optional<MonitorInfo> monitor_at_point(const std::vector<MonitorInfo>& monitors, double x,
                                            double y);

}  // namespace tarnwick::shell
