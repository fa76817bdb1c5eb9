/*
 * Checks how read_notification_options turns a JSON record into typed options, or into an error
 * that names the offending field. The two key lists drive the rows that repeat for each text and
 * each flag, while the other fields have rows of their own. Texts and the schedule may be null and
 * then count as absent; the id, flags, lists and extra may be left out but not set to null.
 * Unlisted keys are ignored.
 */
#include "services/notifications/notification_options.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tarnwick::notifications {
namespace {

// A new text field has to be added here to get the null and wrong-kind checks.
constexpr const char* kTextKeys[] = {"channelId", "title",        "body",     "largeBody",
                                     "summary",   "actionTypeId", "group",    "sound",
                                     "icon",      "largeIcon",    "iconColor"};
// These are false when absent but, unlike the texts, refuse null.
constexpr const char* kFlagKeys[] = {"groupSummary", "ongoing", "autoCancel", "silent"};

TEST(NotificationOptions, ReadsEveryFieldOfAFullRecord) {
  const Json record = Json::parse(R"({
    "id": -2147483648, "channelId": "c", "title": "Alert", "body": "b",
    "schedule": {"every": {"interval": "Day", "count": 3}},
    "largeBody": "lb", "summary": "s", "actionTypeId": "a", "group": "g", "groupSummary": true,
    "sound": "Alarm5", "inboxLines": ["one", "two"], "icon": "i", "largeIcon": "li",
    "iconColor": "#fff", "attachments": [{"id": "x", "url": "https://tarnwick.tw/a.png"}],
    "extra": {"k": [1, null]}, "ongoing": true, "autoCancel": true, "silent": true,
    "unlisted": {"anything": "goes"}
  })");
  auto options = read_notification_options(record);
  ASSERT_TRUE(options) << options.error();
  // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating that
  // literal would give a wider type.
  EXPECT_EQ(options->id, -2147483647 - 1);
  EXPECT_EQ(options->channel_id, "c");
  EXPECT_EQ(options->title, "Alert");
  EXPECT_EQ(options->body, "b");
  // The record leaves the third member out, and it then reads as false.
  EXPECT_EQ(options->schedule, NotificationSchedule(ScheduleEvery{EveryKind::kDay, 3, false}));
  EXPECT_EQ(options->large_body, "lb");
  EXPECT_EQ(options->summary, "s");
  EXPECT_EQ(options->action_type_id, "a");
  EXPECT_EQ(options->group, "g");
  EXPECT_TRUE(options->group_summary);
  EXPECT_EQ(options->sound, "Alarm5");
  EXPECT_EQ(options->inbox_lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(options->icon, "i");
  EXPECT_EQ(options->large_icon, "li");
  EXPECT_EQ(options->icon_color, "#fff");
  EXPECT_EQ(options->attachments,
            (std::vector<NotificationAttachment>{{"x", "https://tarnwick.tw/a.png"}}));
  EXPECT_EQ(options->extra, Json::parse(R"({"k": [1, null]})"));
  EXPECT_TRUE(options->ongoing);
  EXPECT_TRUE(options->auto_cancel);
  EXPECT_TRUE(options->silent);
}

TEST(NotificationOptions, AbsentAndNullMeanNone) {
  auto empty = read_notification_options(Json::object());
  ASSERT_TRUE(empty) << empty.error();
  EXPECT_FALSE(empty->title.has_value());
  EXPECT_FALSE(empty->schedule.has_value());
  EXPECT_TRUE(empty->inbox_lines.empty());
  EXPECT_TRUE(empty->attachments.empty());
  // An absent extra becomes an empty object, not null.
  EXPECT_EQ(empty->extra, Json::object());
  EXPECT_FALSE(empty->group_summary || empty->ongoing || empty->auto_cancel || empty->silent);

  // The schedule takes null too but is no text, so the key list below does not cover it.
  Json nulls = {{"schedule", nullptr}};
  for (const char* key : kTextKeys)
    nulls[key] = nullptr;
  auto read = read_notification_options(nulls);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(read->schedule.has_value());
  EXPECT_FALSE(read->title || read->body || read->sound || read->channel_id || read->icon);

  // An absent id is drawn at random; two draws that agree 20 times in a row mean no draw.
  std::set<std::int32_t> ids;
  for (int i = 0; i < 20; ++i)
    ids.insert(read_notification_options(Json::object())->id);
  EXPECT_GT(ids.size(), 1u);
}

TEST(NotificationOptions, WrongKindsNameTheField) {
  struct Case {
    Json record;
    std::string reason;
  };
  std::vector<Case> cases;
  for (const char* key : kTextKeys) {
    cases.push_back(
        {{{key, 5}}, std::string("field `") + key + "`: invalid type: number, expected a string"});
    cases.push_back({{{key, Json::array()}},
                     std::string("field `") + key + "`: invalid type: array, expected a string"});
  }
  // Flags are not converted from other kinds: the text "true" and the number 1 are errors.
  for (const char* key : kFlagKeys) {
    cases.push_back({{{key, nullptr}},
                     std::string("field `") + key + "`: invalid type: null, expected a boolean"});
    cases.push_back({{{key, "true"}},
                     std::string("field `") + key + "`: invalid type: string, expected a boolean"});
    cases.push_back(
        {{{key, 1}}, std::string("field `") + key + "`: invalid type: number, expected a boolean"});
  }
  // A number of the wrong kind and a number out of range get different errors. 2.0 is an invalid
  // type although it is whole, because it is a floating-point number, while 2147483648 is an
  // integer one past the largest 32-bit value and so an invalid value. Errors inside lists carry
  // an index counted from 0: {"a", 1} fails at inboxLines[1]. An absent member of an attachment is
  // reported as missing, a null one as an invalid type.
  const std::vector<Case> others = {
      {{{"id", 1.5}}, "field `id`: invalid type: number, expected a signed 32-bit integer"},
      {{{"id", 2.0}}, "field `id`: invalid type: number, expected a signed 32-bit integer"},
      {{{"id", "7"}}, "field `id`: invalid type: string, expected a signed 32-bit integer"},
      {{{"id", nullptr}}, "field `id`: invalid type: null, expected a signed 32-bit integer"},
      {{{"id", 2147483648LL}},
       "field `id`: invalid value: 2147483648, expected a signed 32-bit integer"},
      {{{"id", -2147483649LL}},
       "field `id`: invalid value: -2147483649, expected a signed 32-bit integer"},
      {{{"inboxLines", nullptr}},
       "field `inboxLines`: invalid type: null, expected a list of texts"},
      {{{"inboxLines", "one"}},
       "field `inboxLines`: invalid type: string, expected a list of texts"},
      {{{"inboxLines", {"a", 1}}},
       "field `inboxLines[1]`: invalid type: number, expected a string"},
      {{{"attachments", nullptr}},
       "field `attachments`: invalid type: null, expected a list of attachments"},
      {{{"attachments", {"x"}}},
       "field `attachments[0]`: invalid type: string, expected an attachment object"},
      {{{"attachments", {{{"url", "https://a.tw/"}}}}}, "missing field `attachments[0].id`"},
      {{{"attachments", {{{"id", "a"}}}}}, "missing field `attachments[0].url`"},
      {{{"attachments", {{{"id", "a"}, {"url", nullptr}}}}},
       "field `attachments[0].url`: invalid type: null, expected a string"},
      {{{"extra", nullptr}}, "field `extra`: invalid type: null, expected an object"},
      {{{"extra", {1, 2}}}, "field `extra`: invalid type: array, expected an object"},
      {{{"schedule", "at"}}, "field `schedule`: invalid type: string, expected a schedule object"},
  };
  cases.insert(cases.end(), others.begin(), others.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.dump());
    auto read = read_notification_options(c.record);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.reason);
  }
}

// With no field to name, the error starts directly with the type. An empty array is refused too
// and not taken for an empty record.
TEST(NotificationOptions, TheRecordItselfMustBeAnObject) {
  for (const Json& value : {Json(), Json("Alert"), Json(3), Json::array()}) {
    auto read = read_notification_options(value);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), std::string("invalid type: ") + json_kind_name(value) +
                                ", expected a notification options object");
  }
}

TEST(NotificationOptions, IdAcceptsTheWholeSigned32BitRange) {
  // Both ends of the range with -1 and 0 between them; the values one step beyond each end are
  // refused in WrongKindsNameTheField.
  for (long long id : {-2147483648LL, -1LL, 0LL, 2147483647LL}) {
    auto read = read_notification_options({{"id", id}});
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->id, id);
  }
}

TEST(NotificationOptions, AttachmentUrlsMustBeAbsolute) {
  struct Case {
    const char* url;
    bool accepted;
  };
  // A URL needs a scheme, so /chart.png, chart.png and the empty text fail. The scheme need not be
  // a web one, as file and data pass, but it is not enough by itself: the space in the host fails
  // the last row.
  const std::vector<Case> cases = {
      {"https://tarnwick.tw/chart.png", true},
      {"file:///C:/charts/a.png", true},
      {"data:image/png;base64,AA==", true},
      {"/chart.png", false},
      {"chart.png", false},
      {"", false},
      {"https://exa mple.tw/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The id is valid in each row, so the URL alone decides the outcome.
    auto read = read_notification_options({{"attachments", {{{"id", "a"}, {"url", c.url}}}}});
    EXPECT_EQ(static_cast<bool>(read), c.accepted) << read.error();
    if (!c.accepted) {
      // Compares up to the opening parenthesis; the reason that follows it is left open, so its
      // wording can change without breaking the test.
      EXPECT_EQ(read.error().rfind("field `attachments[0].url`: invalid value: \"" +
                                       std::string(c.url) + "\", expected an absolute URL (",
                                   0),
                0u)
          << read.error();
    }
  }
}

}  // namespace
}  // namespace tarnwick::notifications
