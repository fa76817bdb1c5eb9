/*
 * Feeds JSON texts to the schedule reader and compares either the typed schedule or the exact
 * error text. The variant and malformed cases go through read(), which parses the text and
 * supplies the path that error messages start from; the letter-case and date tests call the two
 * helper functions directly. The tests are table-driven and share no state. Error texts are
 * compared in full, so rewording a message in the reader breaks rows here.
 */
#include "services/notifications/notification_schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::notifications {
namespace {

// The second argument becomes the root of the reported path: a bad `hour` comes back as
// `schedule.interval.interval.hour`.
Result<NotificationSchedule> read(const char* json) {
  return read_notification_schedule(Json::parse(json), "schedule");
}

TEST(NotificationSchedule, ReadsTheThreeVariants) {
  struct Case {
    const char* json;
    NotificationSchedule expected;
  };
  // Two fields are set and the others keep their defaults. The matching row also sends `"day":
  // null` and still equals this value, so a null interval field reads like an absent one.
  IntervalFields some;
  some.hour = 9;
  some.minute = 30;
  // The order is year, month, day, weekday, hour, minute, second, as the matching row shows.
  // Second 255 passes because the fields are checked against 0 to 255, not against the clock.
  IntervalFields full{0, 12, 31, 7, 23, 59, 255};
  // The rows also fix what may be left out: missing flags read as false, an empty inner interval
  // is accepted, and the unknown key `x` is ignored. Counts 0 and 255 are the two ends of the
  // accepted range.
  const std::vector<Case> cases = {
      {R"({"at": {"date": "2024-05-01T09:30:00+08:00"}})",
       ScheduleAt{"2024-05-01T09:30:00+08:00", false, false}},
      {R"({"at": {"date": "2024-05-01T01:30:00.000Z", "repeating": true, "allowWhileIdle": true}})",
       ScheduleAt{"2024-05-01T01:30:00.000Z", true, true}},
      {R"({"interval": {"interval": {"hour": 9, "minute": 30, "day": null}}})",
       ScheduleInterval{some, false}},
      {R"({"interval": {"interval": {"year": 0, "month": 12, "day": 31, "weekday": 7,
           "hour": 23, "minute": 59, "second": 255}, "allowWhileIdle": true}})",
       ScheduleInterval{full, true}},
      {R"({"interval": {"interval": {}}})", ScheduleInterval{}},
      {R"({"every": {"interval": "twoweeks", "count": 0}})",
       ScheduleEvery{EveryKind::kTwoWeeks, 0, false}},
      {R"({"every": {"interval": "SECOND", "count": 255, "allowWhileIdle": true, "x": 1}})",
       ScheduleEvery{EveryKind::kSecond, 255, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto schedule = read(c.json);
    // This check is fatal because the next line dereferences the result, and an error holds no
    // schedule.
    ASSERT_TRUE(schedule) << schedule.error();
    EXPECT_EQ(*schedule, c.expected);
  }
}

TEST(NotificationSchedule, EveryKindIgnoresLetterCase) {
  const std::vector<std::pair<const char*, EveryKind>> kinds = {
      {"year", EveryKind::kYear},         {"Month", EveryKind::kMonth},
      {"TwoWeeks", EveryKind::kTwoWeeks}, {"WEEK", EveryKind::kWeek},
      {"dAy", EveryKind::kDay},           {"hour", EveryKind::kHour},
      {"Minute", EveryKind::kMinute},     {"second", EveryKind::kSecond},
  };
  for (const auto& [text, kind] : kinds) {
    auto parsed = parse_every_kind(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, kind);
  }
  // The whole word has to match: `two weeks` with a space, the plural `days` and the longer
  // `Weekly` are refused although each resembles a known kind.
  for (const char* text : {"two weeks", "days", "", "fortnight", "Weekly"}) {
    auto parsed = parse_every_kind(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_EQ(parsed.error(), std::string("unknown every kind '") + text + "'");
  }
}

TEST(NotificationSchedule, MalformedSchedulesNameTheField) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // The number of keys is checked before their contents: `at` beside an empty `every` is reported
  // as 2 keys, not as a missing field of `every`. Variant names are case-sensitive, so `At` is
  // unknown, unlike the kinds inside `every`. Null is refused for `repeating` and `count`,
  // although a null interval field is accepted. A whole number out of range, such as 256, is an
  // invalid value, while 1.5 is an invalid type.
  const std::vector<Case> cases = {
      {R"({})",
       "field `schedule`: invalid value: an object with 0 keys, expected exactly one of `at`, "
       "`interval`, `every`"},
      {R"({"at": {"date": "2024-05-01T09:30:00Z"}, "every": {}})",
       "field `schedule`: invalid value: an object with 2 keys, expected exactly one of `at`, "
       "`interval`, `every`"},
      {R"({"daily": {}})",
       "field `schedule`: unknown variant `daily`, expected one of `at`, `interval`, `every`"},
      {R"({"At": {}})",
       "field `schedule`: unknown variant `At`, expected one of `at`, `interval`, `every`"},
      {R"([1])", "field `schedule`: invalid type: array, expected a schedule object"},
      {R"({"at": null})", "field `schedule.at`: invalid type: null, expected an object"},
      {R"({"at": {}})", "missing field `schedule.at.date`"},
      {R"({"at": {"date": 5}})",
       "field `schedule.at.date`: invalid type: number, expected a string"},
      {R"({"at": {"date": "2024-05-01"}})",
       "field `schedule.at.date`: invalid value: \"2024-05-01\", expected an ISO 8601 date and "
       "time with offset"},
      {R"({"at": {"date": "2024-05-01T09:30:00Z", "repeating": null}})",
       "field `schedule.at.repeating`: invalid type: null, expected a boolean"},
      {R"({"at": {"date": "2024-05-01T09:30:00Z", "allowWhileIdle": "no"}})",
       "field `schedule.at.allowWhileIdle`: invalid type: string, expected a boolean"},
      {R"({"interval": {}})", "missing field `schedule.interval.interval`"},
      {R"({"interval": {"interval": null}})",
       "field `schedule.interval.interval`: invalid type: null, expected an object"},
      {R"({"interval": {"interval": {"hour": 256}}})",
       "field `schedule.interval.interval.hour`: invalid value: 256, expected an integer from 0 "
       "to 255"},
      {R"({"interval": {"interval": {"second": -1}}})",
       "field `schedule.interval.interval.second`: invalid value: -1, expected an integer from 0 "
       "to 255"},
      {R"({"interval": {"interval": {"day": 1.5}}})",
       "field `schedule.interval.interval.day`: invalid type: number, expected an integer from 0 "
       "to 255"},
      {R"({"interval": {"interval": {"weekday": "1"}}})",
       "field `schedule.interval.interval.weekday`: invalid type: string, expected an integer "
       "from 0 to 255"},
      {R"({"every": {"interval": "fortnight", "count": 1}})",
       "field `schedule.every.interval`: unknown every kind 'fortnight'"},
      {R"({"every": {"count": 1}})", "missing field `schedule.every.interval`"},
      {R"({"every": {"interval": "day"}})", "missing field `schedule.every.count`"},
      {R"({"every": {"interval": "day", "count": null}})",
       "field `schedule.every.count`: invalid type: null, expected an integer from 0 to 255"},
      {R"({"every": {"interval": "day", "count": 300}})",
       "field `schedule.every.count`: invalid value: 300, expected an integer from 0 to 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto schedule = read(c.json);
    ASSERT_FALSE(schedule);
    EXPECT_EQ(schedule.error(), c.reason);
  }
}

TEST(NotificationSchedule, DatesNeedTimeAndOffset) {
  // The year 2000 is divisible by 400 and so has a 29 February. Lower-case `t` and `z` pass, a
  // fraction may have nine digits, and second 60 passes, the value a leap second carries.
  const std::vector<const char*> accepted = {
      "2024-05-01T09:30:00+08:00", "2024-05-01T09:30:00Z",
      "2024-05-01t09:30:00z",      "2024-05-01T09:30:00.123456789-03:30",
      "2024-02-29T00:00:00Z",      "2000-02-29T23:59:59Z",
      "1999-12-31T23:59:60Z"};
  // The year 1900 is divisible by 100 but not by 400, so its 29 February does not exist. An offset
  // needs its colon and an hour below 24, a decimal point needs a digit after it, and ten fraction
  // digits are one too many. The trailing space fails because the whole text has to match.
  const std::vector<const char*> refused = {"2024-05-01T09:30:00",
                                            "2024-05-01 09:30:00Z",
                                            "2024-05-01T09:30Z",
                                            "2023-02-29T00:00:00Z",
                                            "1900-02-29T00:00:00Z",
                                            "2024-13-01T00:00:00Z",
                                            "2024-04-31T00:00:00Z",
                                            "2024-05-01T24:00:00Z",
                                            "2024-05-01T09:60:00Z",
                                            "2024-05-01T09:30:00+0800",
                                            "2024-05-01T09:30:00+24:00",
                                            "2024-05-01T09:30:00.Z",
                                            "2024-05-01T09:30:00Z ",
                                            "24-05-01T09:30:00Z",
                                            "",
                                            "2024-05-01T09:30:00.1234567890Z"};
  for (const char* text : accepted)
    EXPECT_TRUE(is_offset_date_time(text)) << text;
  for (const char* text : refused)
    EXPECT_FALSE(is_offset_date_time(text)) << text;
}

}  // namespace
}  // namespace tarnwick::notifications
