// When a notification is meant to be shown, as a page may describe it: at a date, after an
// interval, or every so often. This build shows every toast at once, so a schedule is only
// read and checked. Values only; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json.h"
#include "base/result.h"

namespace tarnwick::notifications {

// Calendar fields of an interval; each unset or 0 to 255.
struct IntervalFields {
  std::optional<std::uint8_t> year;
  std::optional<std::uint8_t> month;
  std::optional<std::uint8_t> day;
  std::optional<std::uint8_t> weekday;
  std::optional<std::uint8_t> hour;
  std::optional<std::uint8_t> minute;
  std::optional<std::uint8_t> second;
  friend bool operator==(const IntervalFields&, const IntervalFields&) = default;
};

enum class EveryKind { kYear, kMonth, kTwoWeeks, kWeek, kDay, kHour, kMinute, kSecond };

// {"at": {...}}: once (or repeating) at a date and time with offset, kept as the page wrote it.
struct ScheduleAt {
  std::string date;
  bool repeating = false;
  bool allow_while_idle = false;
  friend bool operator==(const ScheduleAt&, const ScheduleAt&) = default;
};

// {"interval": {...}}.
struct ScheduleInterval {
  IntervalFields interval;
  bool allow_while_idle = false;
  friend bool operator==(const ScheduleInterval&, const ScheduleInterval&) = default;
};

// {"every": {...}}.
struct ScheduleEvery {
  EveryKind interval = EveryKind::kDay;
  std::uint8_t count = 0;
  bool allow_while_idle = false;
  friend bool operator==(const ScheduleEvery&, const ScheduleEvery&) = default;
};

using NotificationSchedule = std::variant<ScheduleAt, ScheduleInterval, ScheduleEvery>;

// Reads the schedule at `path` (used in failure reasons). The value must be an object with
// exactly one key naming the variant; members of the variant not listed above are ignored.
Result<NotificationSchedule> read_notification_schedule(const Json& value, std::string_view path);

// The kind named by the text, compared after lower-casing; fails with
// "unknown every kind '<text>'".
Result<EveryKind> parse_every_kind(std::string_view text);

// Whether the text is a date and time with a UTC offset in the extended ISO 8601 form,
// "2024-05-01T09:30:00+08:00", with optional fractions of a second and "Z" for UTC.
bool is_offset_date_time(std::string_view text);

}  // namespace tarnwick::notifications
