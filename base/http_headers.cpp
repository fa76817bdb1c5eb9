#include "base/http_headers.h"

#include <algorithm>

namespace tarnwick {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::optional<std::string_view> HttpHeaders::get(std::string_view name) const {
  for (const auto& [field_name, value] : m_fields) {
    if (equals_ignoring_ascii_case(field_name, name))
      return std::string_view(value);
  }
  return std::nullopt;
}

void HttpHeaders::set(std::string_view name, std::string value) {
  std::erase_if(m_fields,
                [&](const Field& field) { return equals_ignoring_ascii_case(field.first, name); });
  m_fields.emplace_back(std::string(name), std::move(value));
}

bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x20 && byte <= 0x7e) || byte == '\t';
  });
}

}  // namespace tarnwick
