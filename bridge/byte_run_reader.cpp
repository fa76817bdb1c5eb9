#include "bridge/byte_run_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"

namespace tarnwick::bridge {
namespace {

bool is_json_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One array of byte values found in the text: where it starts and ends (the brackets
// included), which '[' outside strings it is (counted from 0), and its bytes.
struct ByteRun {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t bracket = 0;
  Bytes bytes;
};

// Reads the array of byte values that opens at text[open] ('['); nullopt when the array holds
// anything else or fewer than kByteRunMinimum values. Sets `end` past the closing ']'.
std::optional<Bytes> read_byte_run(std::string_view text, std::size_t open, std::size_t& end) {
  const char* p = text.data() + open + 1;
  const char* const stop = text.data() + text.size();
  Bytes bytes;
  bytes.reserve(kByteRunMinimum);
  while (true) {
    while (p < stop && is_json_space(*p))
      ++p;
    if (p == stop || *p < '0' || *p > '9')
      return std::nullopt;
    unsigned value = static_cast<unsigned>(*p++ - '0');
    if (value != 0) {
      for (int digits = 1; p < stop && *p >= '0' && *p <= '9'; ++digits) {
        if (digits == 3)
          return std::nullopt;
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
      }
      if (value > 255)
        return std::nullopt;
    }
    // A leading zero, a fraction or an exponent: not a plain byte value.
    if (p < stop && (*p == '.' || *p == 'e' || *p == 'E' || (*p >= '0' && *p <= '9'))) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
    while (p < stop && is_json_space(*p))
      ++p;
    if (p == stop)
      return std::nullopt;
    if (*p == ']') {
      if (bytes.size() < kByteRunMinimum)
        return std::nullopt;
      end = static_cast<std::size_t>(p - text.data()) + 1;
      return bytes;
    }
    if (*p != ',')
      return std::nullopt;
    ++p;
  }
}

// The byte runs of the text, in order, found by a scan that knows only strings and brackets.
std::vector<ByteRun> find_byte_runs(std::string_view text) {
  std::vector<ByteRun> runs;
  std::size_t brackets = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[') {
      std::size_t end = 0;
      if (auto bytes = read_byte_run(text, i, end)) {
        runs.push_back(ByteRun{i, end, brackets, std::move(*bytes)});
        i = end - 1;
      }
      ++brackets;
    }
  }
  return runs;
}

}  // namespace

Result<Json> parse_call_json(std::string_view text) {
  std::vector<ByteRun> runs = find_byte_runs(text);
  if (runs.empty())
    return parse_json(text);
  if (auto nesting = check_json_nesting(text); !nesting)
    return nesting.take_error();

  // Each run becomes "[]", which keeps its place among the text's brackets; once read, that
  // empty array is replaced by the run's bytes.
  std::string shortened;
  std::size_t kept = text.size();
  for (const ByteRun& run : runs)
    kept -= run.end - run.begin - 2;
  shortened.reserve(kept);
  std::size_t from = 0;
  for (const ByteRun& run : runs) {
    shortened.append(text.substr(from, run.begin - from));
    shortened += "[]";
    from = run.end;
  }
  shortened.append(text.substr(from));

  std::size_t next_run = 0;
  std::size_t brackets = 0;
  bool filling = false;
  const Json::parser_callback_t fill = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::array_start) {
      filling = next_run < runs.size() && runs[next_run].bracket == brackets;
      ++brackets;
    } else if (event == Json::parse_event_t::array_end && filling) {
      parsed = Json::binary(std::move(runs[next_run].bytes));
      ++next_run;
      filling = false;
    }
    return true;
  };
  Json value;
  bool read = true;
  try {
    value = Json::parse(shortened.begin(), shortened.end(), fill);
  } catch (const Json::exception&) {
    read = false;
  }
  // A text that does not read fails as the general reader says, positions and all.
  if (!read || next_run != runs.size())
    return parse_json(text);
  return value;
}

void unpack_byte_runs(Json& value) {
  if (value.is_binary()) {
    const Json::binary_t& bytes = value.get_binary();
    Json::array_t items;
    items.reserve(bytes.size());
    for (const std::uint8_t byte : bytes)
      items.emplace_back(static_cast<std::uint64_t>(byte));
    value = std::move(items);
  } else if (value.is_array() || value.is_object()) {
    for (Json& item : value)
      unpack_byte_runs(item);
  }
}

}  // namespace tarnwick::bridge
