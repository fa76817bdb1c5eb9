/*
 * Reads a notification's schedule, a JSON object whose single key names the variant: `at`,
 * `interval` or `every`. read_notification_schedule() checks that shape and hands the inner value
 * to the variant's reader, together with a path extended by the key. Each variant reader opens a
 * FieldReader on that path, so nested failures already carry their full path and are passed up as
 * they are. Dates and repeat kinds have their own checkers, which work on plain text and know no
 * paths.
 */
#include "services/notifications/notification_schedule.h"

#include <array>
#include <cctype>
#include <utility>

#include "bridge/arguments.h"
#include "services/notifications/field_reader.h"

namespace tarnwick::notifications {
namespace {

// The names must be in lower case, because parse_every_kind() lower-cases the page's text before
// comparing.
constexpr std::array<std::pair<std::string_view, EveryKind>, 8> kEveryKinds = {{
    {"year", EveryKind::kYear},
    {"month", EveryKind::kMonth},
    {"twoweeks", EveryKind::kTwoWeeks},
    {"week", EveryKind::kWeek},
    {"day", EveryKind::kDay},
    {"hour", EveryKind::kHour},
    {"minute", EveryKind::kMinute},
    {"second", EveryKind::kSecond},
}};

// Reads `count` decimal digits at `at` into `out`; false when they are not all digits.
bool read_digits(std::string_view text, std::size_t at, std::size_t count, int& out) {
  // The bounds test comes before any character is read, so callers may ask for digits past the end
  // and simply get false.
  if (at + count > text.size())
    return false;
  out = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    // The cast matters: isdigit() is undefined for a negative char, which a byte above 127 can be.
    if (!std::isdigit(static_cast<unsigned char>(text[i])))
      return false;
    // Shifts the earlier digits left by one place: "2024" gives 2, 20, 202, 2024. After a failure
    // `out` may hold a partial number.
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

int days_in_month(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Years divisible by 100 are leap years only when 400 divides them too: 2000 and 2024 have a 29
  // February, 1900 does not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must be from 1 to 12, since it indexes the table.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The variant's members as a reader, or the wrong-kind reason for a non-object.
Result<FieldReader> variant_reader(const Json& value, const std::string& path) {
  if (!value.is_object()) {
    return fail(field_reason(path, bridge::wrong_type_reason(value, "an object")));
  }
  return FieldReader(value, path);
}

Result<NotificationSchedule> read_at(const Json& value, const std::string& path) {
  auto fields = variant_reader(value, path);
  if (!fields)
    return fields.take_error();
  ScheduleAt at;
  auto date = fields->required_text("date");
  if (!date)
    return date.take_error();
  // The date is only checked; the schedule keeps the page's text with its offset, not a converted
  // time.
  if (!is_offset_date_time(*date)) {
    return fail(field_reason(
        fields->path_of("date"),
        "invalid value: \"" + *date + "\", expected an ISO 8601 date and time with offset"));
  }
  at.date = std::move(date).value();
  auto repeating = fields->flag("repeating");
  if (!repeating)
    return repeating.take_error();
  at.repeating = *repeating;
  auto idle = fields->flag("allowWhileIdle");
  if (!idle)
    return idle.take_error();
  at.allow_while_idle = *idle;
  return NotificationSchedule(std::move(at));
}

Result<IntervalFields> read_interval_fields(const Json& value, const std::string& path) {
  auto fields = variant_reader(value, path);
  if (!fields)
    return fields.take_error();
  IntervalFields interval;
  // The targets point into `interval`. An absent or null member leaves its target unset, so an
  // empty object is accepted and gives an interval with no member set.
  const std::pair<std::string_view, std::optional<std::uint8_t>*> members[] = {
      {"year", &interval.year},       {"month", &interval.month}, {"day", &interval.day},
      {"weekday", &interval.weekday}, {"hour", &interval.hour},   {"minute", &interval.minute},
      {"second", &interval.second},
  };
  for (const auto& [key, target] : members) {
    auto byte = fields->optional_byte(key);
    if (!byte)
      return byte.take_error();
    *target = *byte;
  }
  return interval;
}

Result<NotificationSchedule> read_interval(const Json& value, const std::string& path) {
  auto fields = variant_reader(value, path);
  if (!fields)
    return fields.take_error();
  ScheduleInterval schedule;
  // `interval` must be present, and a null is refused by the object check in
  // read_interval_fields(). The missing-field text is built here because the lookup is done with
  // find().
  const Json* interval = fields->find("interval");
  if (interval == nullptr)
    return fail("missing field `" + fields->path_of("interval") + "`");
  auto read = read_interval_fields(*interval, fields->path_of("interval"));
  if (!read)
    return read.take_error();
  schedule.interval = *read;
  auto idle = fields->flag("allowWhileIdle");
  if (!idle)
    return idle.take_error();
  schedule.allow_while_idle = *idle;
  return NotificationSchedule(schedule);
}

Result<NotificationSchedule> read_every(const Json& value, const std::string& path) {
  auto fields = variant_reader(value, path);
  if (!fields)
    return fields.take_error();
  ScheduleEvery schedule;
  auto text = fields->required_text("interval");
  if (!text)
    return text.take_error();
  // The failure text has no path of its own, so the one of `interval` is added.
  auto kind = parse_every_kind(*text);
  if (!kind)
    return fail(field_reason(fields->path_of("interval"), kind.error()));
  schedule.interval = *kind;
  auto count = fields->required_byte("count");
  if (!count)
    return count.take_error();
  schedule.count = *count;
  auto idle = fields->flag("allowWhileIdle");
  if (!idle)
    return idle.take_error();
  schedule.allow_while_idle = *idle;
  return NotificationSchedule(schedule);
}

}  // namespace

Result<EveryKind> parse_every_kind(std::string_view text) {
  // Works on a copy, so "TwoWeeks" matches "twoweeks" while a failure still quotes the text as the
  // page wrote it.
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [name, kind] : kEveryKinds) {
    if (lower == name)
      return kind;
  }
  return fail("unknown every kind '" + std::string(text) + "'");
}

bool is_offset_date_time(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The order of the tests keeps every index in bounds: the length is checked right after the
  // year, before text[4] is looked at, and 19 characters cover all fixed positions up to the
  // seconds.
  if (!read_digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' ||
      !read_digits(text, 5, 2, month) || text[7] != '-' || !read_digits(text, 8, 2, day) ||
      (text[10] != 'T' && text[10] != 't') || !read_digits(text, 11, 2, hour) || text[13] != ':' ||
      !read_digits(text, 14, 2, minute) || text[16] != ':' || !read_digits(text, 17, 2, second)) {
    return false;
  }
  // The month is tested before days_in_month() uses it as an index. 2023-02-29 fails here because
  // that February has 28 days. Second 60 is let through for leap seconds, while hour 24 is
  // refused.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour > 23 ||
      minute > 59 || second > 60) {
    return false;
  }
  // The first position after the seconds; from here on the length varies, so each step checks it
  // again.
  std::size_t at = 19;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    // Steps over the separator and remembers where the fraction begins. For ".250" `first` is 20
    // and the loop stops at 23, three digits; a bare separator or more than nine digits fails.
    const std::size_t first = ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
      ++at;
    if (at == first || at - first > 9)
      return false;
  }
  // The offset: "Z", or a sign and hours and minutes with a colon.
  if (at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z'))
    return true;
  int offset_hours = 0, offset_minutes = 0;
  // The text must end exactly with the offset: "2024-05-01T10:00:00+02:00" has 25 characters and
  // `at` is 19, so 19 + 6 fits. Testing the length first keeps text[at] in bounds, and it refuses
  // a date with no offset or with anything after it.
  return at + 6 == text.size() && (text[at] == '+' || text[at] == '-') &&
         read_digits(text, at + 1, 2, offset_hours) && text[at + 3] == ':' &&
         read_digits(text, at + 4, 2, offset_minutes) && offset_hours <= 23 && offset_minutes <= 59;
}

Result<NotificationSchedule> read_notification_schedule(const Json& value, std::string_view path) {
  const std::string own_path(path);
  if (!value.is_object()) {
    return fail(field_reason(own_path, bridge::wrong_type_reason(value, "a schedule object")));
  }
  // With exactly one key there is no doubt about the variant, and begin() below points at a real
  // member. Both an empty object and one with `at` and `every` together fail here.
  if (value.size() != 1) {
    return fail(field_reason(own_path, "invalid value: an object with " +
                                           std::to_string(value.size()) +
                                           " keys, expected exactly one of `at`, `interval`, "
                                           "`every`"));
  }
  const auto only = value.begin();
  const std::string& key = only.key();
  const Json& members = only.value();
  const std::string variant_path = own_path + "." + key;
  // Variant keys are compared exactly, so "At" is unknown, unlike the repeat kinds, where case
  // does not matter.
  if (key == "at")
    return read_at(members, variant_path);
  if (key == "interval")
    return read_interval(members, variant_path);
  if (key == "every")
    return read_every(members, variant_path);
  return fail(field_reason(
      own_path, "unknown variant `" + key + "`, expected one of `at`, `interval`, `every`"));
}

}  // namespace tarnwick::notifications
