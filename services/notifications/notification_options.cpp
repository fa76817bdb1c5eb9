/*
 * Builds a NotificationOptions from a page's JSON, member by member, and stops at the first
 * failure, so a page learns of one wrong member at a time. Plain texts and flags go through tables
 * that pair a key with its target in the record, while lists, the schedule and `extra` have steps
 * of their own. One FieldReader with an empty path serves the whole record, and nested readers
 * extend that path. The record is returned only when every step has passed.
 */
#include "services/notifications/notification_options.h"

#include <string_view>
#include <utility>

#include "base/random.h"
#include "base/url.h"
#include "bridge/arguments.h"
#include "services/notifications/field_reader.h"

namespace tarnwick::notifications {
namespace {

// The wrong-kind reason of a member that must be a list (null included).
Result<const Json*> list_member(const FieldReader& fields, std::string_view key,
                                std::string_view element_kind) {
  // A null pointer here means the member is absent, which is a success that callers must test for
  // before using the list. A JSON null is a real value, is not an array, and so falls through to
  // the failure.
  const Json* value = fields.find(key);
  if (value == nullptr || value->is_array())
    return value;
  return fail(
      field_reason(fields.path_of(key),
                   bridge::wrong_type_reason(*value, "a list of " + std::string(element_kind))));
}

// Gives paths such as "attachments[1]"; a reader built on that path then reports
// "attachments[1].url". Indexes count from zero.
std::string element_path(const FieldReader& fields, std::string_view key, std::size_t index) {
  return fields.path_of(key) + "[" + std::to_string(index) + "]";
}

Result<std::vector<std::string>> read_inbox_lines(const FieldReader& fields) {
  auto list = list_member(fields, "inboxLines", "texts");
  if (!list)
    return list.take_error();
  std::vector<std::string> lines;
  // An absent list reads as an empty one.
  if (*list == nullptr)
    return lines;
  for (std::size_t i = 0; i < (*list)->size(); ++i) {
    auto line = bridge::read_string_value((**list)[i]);
    if (!line)
      return fail(field_reason(element_path(fields, "inboxLines", i), line.error()));
    lines.push_back(std::move(line).value());
  }
  return lines;
}

Result<NotificationAttachment> read_attachment(const Json& value, const std::string& path) {
  if (!value.is_object()) {
    return fail(field_reason(path, bridge::wrong_type_reason(value, "an attachment object")));
  }
  // The reader takes over the element's path, so failures of `id` and `url` already name the
  // element and pass up unchanged.
  const FieldReader fields(value, path);
  NotificationAttachment attachment;
  auto id = fields.required_text("id");
  if (!id)
    return id.take_error();
  attachment.id = std::move(id).value();
  auto url = fields.required_text("url");
  if (!url)
    return url.take_error();
  // Parsing serves as a check only: the parsed form is dropped, and the record keeps the URL
  // exactly as the page wrote it.
  if (auto parsed = parse_url(*url); !parsed) {
    return fail(field_reason(
        fields.path_of("url"),
        "invalid value: \"" + *url + "\", expected an absolute URL (" + parsed.error() + ")"));
  }
  attachment.url = std::move(url).value();
  return attachment;
}

Result<std::vector<NotificationAttachment>> read_attachments(const FieldReader& fields) {
  auto list = list_member(fields, "attachments", "attachments");
  if (!list)
    return list.take_error();
  std::vector<NotificationAttachment> attachments;
  if (*list == nullptr)
    return attachments;
  for (std::size_t i = 0; i < (*list)->size(); ++i) {
    auto attachment = read_attachment((**list)[i], element_path(fields, "attachments", i));
    if (!attachment)
      return attachment.take_error();
    attachments.push_back(std::move(attachment).value());
  }
  return attachments;
}

}  // namespace

Result<NotificationOptions> read_notification_options(const Json& value) {
  if (!value.is_object()) {
    return fail(bridge::wrong_type_reason(value, "a notification options object"));
  }
  const FieldReader fields(value, "");
  NotificationOptions options;

  // Only an absent `id` is drawn at random. A null is found as a member, is no integer, and fails
  // the call.
  if (const Json* id = fields.find("id"); id != nullptr) {
    auto read = read_i32_value(*id);
    if (!read)
      return fail(field_reason("id", read.error()));
    options.id = *read;
  } else {
    options.id = random_i32();
  }

  // The targets point into `options`, so the record must stay in place while the table is in use.
  // The order of the entries decides which of several wrong texts is reported. A new optional text
  // needs its entry here as well as its member in the record.
  const std::pair<std::string_view, std::optional<std::string>*> texts[] = {
      {"channelId", &options.channel_id},
      {"title", &options.title},
      {"body", &options.body},
      {"largeBody", &options.large_body},
      {"summary", &options.summary},
      {"actionTypeId", &options.action_type_id},
      {"group", &options.group},
      {"sound", &options.sound},
      {"icon", &options.icon},
      {"largeIcon", &options.large_icon},
      {"iconColor", &options.icon_color},
  };
  for (const auto& [key, target] : texts) {
    auto text = fields.optional_text(key);
    if (!text)
      return text.take_error();
    *target = std::move(text).value();
  }

  // Unlike the texts above, a null flag is an error; an absent one is written as false.
  const std::pair<std::string_view, bool*> flags[] = {
      {"groupSummary", &options.group_summary},
      {"ongoing", &options.ongoing},
      {"autoCancel", &options.auto_cancel},
      {"silent", &options.silent},
  };
  for (const auto& [key, target] : flags) {
    auto flag = fields.flag(key);
    if (!flag)
      return flag.take_error();
    *target = *flag;
  }

  // A null schedule counts as none and leaves the member unset; anything else must be a complete
  // schedule.
  if (const Json* schedule = fields.find("schedule"); schedule != nullptr && !schedule->is_null()) {
    auto read = read_notification_schedule(*schedule, "schedule");
    if (!read)
      return read.take_error();
    options.schedule = std::move(read).value();
  }

  auto lines = read_inbox_lines(fields);
  if (!lines)
    return lines.take_error();
  options.inbox_lines = std::move(lines).value();

  auto attachments = read_attachments(fields);
  if (!attachments)
    return attachments.take_error();
  options.attachments = std::move(attachments).value();

  // An absent `extra` keeps the record's default, an empty object, so later readers find an object
  // either way. A null fails, as it is not one.
  if (const Json* extra = fields.find("extra"); extra != nullptr) {
    if (!extra->is_object()) {
      return fail(field_reason("extra", bridge::wrong_type_reason(*extra, "an object")));
    }
    // Copied, so the record does not depend on the page's JSON staying alive.
    options.extra = *extra;
  }
  return options;
}

}  // namespace tarnwick::notifications
