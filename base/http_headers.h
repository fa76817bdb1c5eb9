// An ordered list of HTTP header fields with case-insensitive lookup by name. A plain value; any
// thread may use its own copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick {

class HttpHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HttpHeaders() = default;
  HttpHeaders(std::initializer_list<Field> fields) : m_fields(fields) {}

  // The value of the first field with this name (ASCII case-insensitive), if any.
  std::optional<std::string_view> get(std::string_view name) const;
  // Replaces every field of this name with one field holding the value.
  void set(std::string_view name, std::string value);
  void append(std::string name, std::string value) {
    m_fields.emplace_back(std::move(name), std::move(value));
  }
  const std::vector<Field>& fields() const { return m_fields; }
  bool empty() const { return m_fields.empty(); }

 private:
  std::vector<Field> m_fields;
};

// True when every byte is visible ASCII (0x21-0x7E), a space or a tab: a header value that
// reads as text.
bool is_visible_ascii(std::string_view value);

}  // namespace tarnwick
