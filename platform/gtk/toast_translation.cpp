#include "platform/gtk/toast_translation.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <mutex>

namespace tarnwick::gtk {
namespace {

bool starts_with(std::string_view text, std::string_view start) {
  // substr() clamps to the text's length, so a text shorter than the start compares unequal
  // instead of throwing.
  return text.substr(0, start.size()) == start;
}

// "<stem>", or "<stem>" and a number from 2 to 10.
bool is_numbered(std::string_view name, std::string_view stem) {
  if (!starts_with(name, stem))
    return false;
  // "Alarm10" leaves "10" and "Alarm2" leaves "2", which pass; "Alarm1" and "Alarm02" do not.
  const std::string_view number = name.substr(stem.size());
  return number.empty() || number == "10" ||
         (number.size() == 1 && number[0] >= '2' && number[0] <= '9');
}

constexpr std::string_view kEventPrefix = "ms-winsoundevent:Notification.";
// Begins with kEventPrefix too, so it has to be tested first: otherwise "Looping." would stay in
// the name and no sound would match.
constexpr std::string_view kLoopingEventPrefix = "ms-winsoundevent:Notification.Looping.";

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document parse_document(std::string_view text) {
  static std::once_flag once;
  // libxml2 wants its global setup done once before several threads parse.
  std::call_once(once, [] { xmlInitParser(); });
  // xmlReadMemory() takes the length as an int, so a longer text is refused before the cast could
  // change its size.
  if (text.size() > static_cast<std::size_t>(INT_MAX))
    return nullptr;
  // Without the recover option libxml2 returns null for malformed text. The encoding given here
  // overrides one declared in the document.
  return Document(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

bool is_element(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE &&
         std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// The first child element with this name, or null.
const xmlNode* child_element(const xmlNode* parent, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (is_element(child, name))
      return child;
  }
  return nullptr;
}

std::optional<std::string> attribute(const xmlNode* node, const char* name) {
  // xmlGetProp() returns an allocated copy that must go back through xmlFree(). Null means the
  // attribute is absent, which stays distinct from an attribute that is present but empty.
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr)
    return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string content(const xmlNode* node) {
  // Gathers the text of all nested nodes, again as a copy to be freed.
  xmlChar* value = xmlNodeGetContent(node);
  if (value == nullptr)
    return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The text of the binding's `text` element with this id; empty when there is none.
std::string text_line(const xmlNode* binding, std::string_view id) {
  for (const xmlNode* child = binding->children; child != nullptr; child = child->next) {
    // A text element without an id yields nullopt, which equals no id, so it is passed over.
    if (is_element(child, "text") && attribute(child, "id") == id)
      return content(child);
  }
  return {};
}

// Sound hints from the toast's audio element (none: the system default sound).
void apply_audio(const xmlNode* audio, DesktopNotification& notification) {
  if (audio == nullptr)
    return;
  // Silence wins over any src, so suppress_sound and sound_name are not both set.
  if (attribute(audio, "silent") == "true") {
    notification.suppress_sound = true;
    return;
  }
  const std::string source = attribute(audio, "src").value_or("");
  std::string_view name = source;
  if (starts_with(name, kLoopingEventPrefix)) {
    name.remove_prefix(kLoopingEventPrefix.size());
  } else if (starts_with(name, kEventPrefix)) {
    name.remove_prefix(kEventPrefix.size());
  } else {
    return;
  }
  // For example, "ms-winsoundevent:Notification.Looping.Alarm3" arrives here as "Alarm3" and
  // becomes "alarm-clock-elapsed"; an unknown name leaves the hint unset.
  if (auto sound = freedesktop_sound_name(name))
    notification.sound_name = std::string(*sound);
}

}  // namespace

bool is_well_formed_toast_document(std::string_view document) {
  return parse_document(document) != nullptr;
}

std::optional<std::string_view> freedesktop_sound_name(std::string_view toast_sound) {
  if (toast_sound == "IM" || toast_sound == "SMS")
    return "message-new-instant";
  if (toast_sound == "Mail")
    return "message-new-email";
  if (toast_sound == "Reminder")
    return "bell";
  if (is_numbered(toast_sound, "Alarm"))
    return "alarm-clock-elapsed";
  if (is_numbered(toast_sound, "Call"))
    return "phone-incoming-call";
  return std::nullopt;
}

std::optional<DesktopNotification> translate_toast(const shell::ToastRequest& toast) {
  const Document document = parse_document(toast.document);
  if (!document)
    return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr || !is_element(root, "toast"))
    return std::nullopt;
  const xmlNode* visual = child_element(root, "visual");
  const xmlNode* binding = visual ? child_element(visual, "binding") : nullptr;
  if (binding == nullptr)
    return std::nullopt;

  DesktopNotification notification;
  // Lines are found by id, not by position, and a missing one leaves its field empty without
  // failing the toast.
  notification.summary = text_line(binding, "1");
  notification.body = text_line(binding, "3");
  if (!toast.app_id.empty())
    notification.desktop_entry = toast.app_id;
  apply_audio(child_element(root, "audio"), notification);
  return notification;
}

}  // namespace tarnwick::gtk
