#include "shell/modules/window_records.h"

namespace tarnwick::shell {

bridge::Json position_record(PhysicalPosition position) {
  return {{"x", position.x}, {"y", position.y}};
}

bridge::Json point_record(PhysicalPoint point) {
  return {{"x", point.x}, {"y", point.y}};
}

bridge::Json size_record(PhysicalSize size) {
  return {{"width", size.width}, {"height", size.height}};
}

bridge::Json rect_record(const PhysicalRect& rect) {
  return {{"position", position_record(rect.position)}, {"size", size_record(rect.size)}};
}

bridge::Json monitor_record(const MonitorInfo& monitor) {
  bridge::Json record = bridge::Json::object();
  // The key is present even without a name, so pages find null there.
  record["name"] = monitor.name ? bridge::Json(*monitor.name) : bridge::Json(nullptr);
  record["size"] = size_record(monitor.size);
  record["position"] = position_record(monitor.position);
  record["workArea"] = rect_record(monitor.work_area);
  record["scaleFactor"] = monitor.scale_factor;
  return record;
}

bridge::Json optional_monitor_record(const std::optional<MonitorInfo>& monitor) {
  return monitor ? monitor_record(*monitor) : bridge::Json(nullptr);
}

bridge::Json monitor_list_record(const std::vector<MonitorInfo>& monitors) {
  bridge::Json list = bridge::Json::array();
  for (const MonitorInfo& monitor : monitors)
    list.push_back(monitor_record(monitor));
  return list;
}

std::optional<MonitorInfo> monitor_at_point(const std::vector<MonitorInfo>& monitors, double x,
                                            double y) {
  for (const MonitorInfo& monitor : monitors) {
    const double left = monitor.position.x;
    const double top = monitor.position.y;
    const double right = left + static_cast<double>(monitor.size.width);
    const double bottom = top + static_cast<double>(monitor.size.height);
    if (x >= left && x < right && y >= top && y < bottom)
      return monitor;
  }
  return std::nullopt;
}

}  // namespace tarnwick::shell
