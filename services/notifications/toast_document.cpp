#include "services/notifications/toast_document.h"

#include <cctype>

namespace tarnwick::notifications {
namespace {

constexpr std::string_view kDuration = "duration=\"short\"";
constexpr std::string_view kScenario = "";  // this service never sets a scenario

std::string text_element(std::string_view id, const std::optional<std::string>& text) {
  return "<text id=\"" + std::string(id) + "\">" + (text ? escape_toast_text(*text) : "") +
         "</text>";
}

// A control character below U+0020 other than tab, line feed and carriage return.
bool is_forbidden_control(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace

std::string escape_toast_text(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (is_forbidden_control(c))
      continue;
    if (c == '\xEF' && i + 2 < text.size() && text[i + 1] == '\xBF' &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      i += 2;  // U+FFFE or U+FFFF
      continue;
    }
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&apos;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

int os_major_version(std::string_view version) {
  int major = 0;
  for (char c : version) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      break;
    if (major > 100000)
      break;  // no real version is this long; stop before overflowing
    major = major * 10 + (c - '0');
  }
  return major;
}

std::string_view binding_template(int os_major_version) {
  return os_major_version > 6 ? "ToastGeneric" : "ToastText04";
}

std::string build_toast_document(const ToastContent& content, int os_major_version) {
  std::string document = "<toast " + std::string(kDuration) + " " + std::string(kScenario) + ">";
  document +=
      "<visual><binding template=\"" + std::string(binding_template(os_major_version)) + "\">";
  // The image slot is empty.
  document += text_element("1", content.title);
  document += text_element("2", std::nullopt);
  document += text_element("3", content.body);
  // The progress slot is empty.
  document += "</binding></visual>";
  document += toast_audio_element(content.sound);
  // The actions slot is empty.
  document += "</toast>";
  return document;
}

}  // namespace tarnwick::notifications
