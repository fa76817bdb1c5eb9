// The notification options record that a page sends with a notification, and its reader. Only
// the title, the body and the sound change what the user sees; every other member is read and
// checked so that a malformed record fails the call. Values only; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "services/notifications/notification_schedule.h"

namespace tarnwick::notifications {

// A file shown with a notification: an id and an absolute URL.
struct NotificationAttachment {
  std::string id;
  std::string url;
  friend bool operator==(const NotificationAttachment&, const NotificationAttachment&) = default;
};

// Unset texts mean "none"; a page's null means the same as an absent member.
struct NotificationOptions {
  std::int32_t id = 0;
  std::optional<std::string> channel_id;
  std::optional<std::string> title;
  std::optional<std::string> body;
  std::optional<NotificationSchedule> schedule;
  std::optional<std::string> large_body;
  std::optional<std::string> summary;
  std::optional<std::string> action_type_id;
  std::optional<std::string> group;
  bool group_summary = false;
  std::optional<std::string> sound;
  std::vector<std::string> inbox_lines;
  std::optional<std::string> icon;
  std::optional<std::string> large_icon;
  std::optional<std::string> icon_color;
  std::vector<NotificationAttachment> attachments;
  Json extra = Json::object();
  bool ongoing = false;
  bool auto_cancel = false;
  bool silent = false;
};

// Reads a page's options record. Members not listed above are ignored; a listed member of the
// wrong kind fails with a reason that names it. An absent `id` is drawn at random.
Result<NotificationOptions> read_notification_options(const Json& value);

}  // namespace tarnwick::notifications
