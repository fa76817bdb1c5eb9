/*
 * Turns text into Url records with a state machine that reads one code point at a time, and writes
 * the records back out as text. parse_url() builds a UrlParser, whose constructor decodes and
 * trims the input; run() then passes each code point, and last an end marker, to the handler of
 * the current state. A handler stores finished parts in the Url, picks the next state, and steps
 * the pointer back when that state must read the same code point again. Unfinished text waits in a
 * shared buffer, which a state normally empties before handing over. The getters rebuild their
 * strings from the stored, already encoded parts.
 */
#include "base/url.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "base/host_parser.h"

namespace tarnwick {
namespace {

// Stands for the end of input in the state machine; never a code point of decoded input.
constexpr char32_t kEof = 0xFFFFFFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// A scheme whose URLs follow the stricter host and slash rules. An absent default port compares
// unequal to every number, so no port is dropped for it.
struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};

constexpr std::array<SpecialScheme, 6> kSpecialSchemes = {{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares exactly, which works because the scheme states lower-case what they store. The result
// points into the constant table and stays valid; null means the scheme is not special.
const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes) {
    if (special.name == scheme)
      return &special;
  }
  return nullptr;
}

bool is_ascii_alpha(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char32_t c) {
  return c >= '0' && c <= '9';
}
char32_t ascii_lower(char32_t c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Decodes UTF-8 into code points; each ill-formed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view input) {
  std::u32string out;
  // Every code point takes at least one byte, so the byte count is an upper bound and the string
  // does not grow while decoding.
  out.reserve(input.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
  const auto length = static_cast<std::int64_t>(input.size());
  std::int64_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    // U8_NEXT needs an int32_t index; walk long inputs in windows that fit.
    const std::int64_t window = std::min<std::int64_t>(length - i, 0x7FFFFFF0);
    std::int32_t at = 0;
    // Moves `at` by at least one byte and sets `c` negative for an ill-formed sequence, so the
    // loop ends on any input. The window starts anew at each code point, so its far edge never
    // cuts a sequence.
    U8_NEXT(bytes + i, at, static_cast<std::int32_t>(window), c);
    i += at;
    out += c < 0 ? kReplacementCharacter : static_cast<char32_t>(c);
  }
  return out;
}

// The caller must keep kEof out, since the last branch takes any large value. For example U+20AC
// falls in the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Appends `c`, UTF-8 encoded, with the bytes of `set` percent-encoded.
void append_encoded(std::string& out, char32_t c, PercentEncodeSet set) {
  std::string bytes;
  append_utf8(bytes, c);
  append_percent_encoded(out, bytes, set);
}

// Counts the bytes that are not continuation bytes (10xxxxxx), so C3 A9 counts as one.
// authority_state() needs this to turn buffered bytes back into input positions.
std::size_t count_code_points(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
      ++count;
  }
  return count;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(static_cast<unsigned char>(a[i])) !=
        ascii_lower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// ".", or "%2e" in any case.
bool is_single_dot_segment(std::string_view segment) {
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

// "..", ".%2e", "%2e." or "%2e%2e", in any case.
bool is_double_dot_segment(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") ||
         equals_ignoring_ascii_case(segment, "%2e%2e");
}

// An ASCII letter followed by ':' or '|', e.g. "C:" or "c|".
bool is_windows_drive_letter(std::string_view text) {
  return text.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(text[0])) &&
         (text[1] == ':' || text[1] == '|');
}

// An ASCII letter followed by ':', e.g. "C:".
bool is_normalized_windows_drive_letter(std::string_view text) {
  return is_windows_drive_letter(text) && text[1] == ':';
}

// Failure texts of the parser all start alike.
Error invalid_url(std::string_view reason) {
  // The parse_url() overload that takes a base text strips this same prefix from the error, so the
  // two strings must change together.
  return fail("invalid URL: " + std::string(reason));
}

}  // namespace

// The basic URL parser's state machine, run once over one input. Lives on the stack of
// parse_url().
class UrlParser {
 public:
  // Keeps only the pointer to `base`, so that Url must outlive the parser; null means there is no
  // base.
  UrlParser(std::string_view input, const Url* base) : m_base(base) {
    std::u32string decoded = decode_utf8(input);
    // Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
    std::size_t begin = 0;
    std::size_t end = decoded.size();
    while (begin < end && decoded[begin] <= 0x20)
      ++begin;
    while (end > begin && decoded[end - 1] <= 0x20)
      --end;
    m_input.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
      const char32_t c = decoded[i];
      if (c != '\t' && c != '\n' && c != '\r')
        m_input += c;
    }
  }

  // Gives each code point to the current state, then kEof once the pointer reaches the end. The
  // end test comes after the step, so a state that moves the pointer back at the end gets the loop
  // to go on and the next state sees kEof too. Handlers count on the increment: stepping back by
  // one means reading the same code point again.
  Result<Url> run() {
    const auto size = static_cast<std::ptrdiff_t>(m_input.size());
    for (m_pointer = 0;; ++m_pointer) {
      const char32_t c = m_pointer < size ? m_input[static_cast<std::size_t>(m_pointer)] : kEof;
      Result<void> step = run_state(c);
      if (!step)
        return step.take_error();
      if (m_pointer >= size)
        break;
    }
    return std::move(m_url);
  }

 private:
  // What the parser expects at the current position. Changing the state does not move the pointer;
  // a handler does that itself when the next state has to see the current code point or skip one.
  enum class State {
    kSchemeStart,
    kScheme,
    kNoScheme,
    kSpecialRelativeOrAuthority,
    kPathOrAuthority,
    kRelative,
    kRelativeSlash,
    kSpecialAuthoritySlashes,
    kSpecialAuthorityIgnoreSlashes,
    kAuthority,
    kHost,
    kPort,
    kFile,
    kFileSlash,
    kFileHost,
    kPathStart,
    kPath,
    kOpaquePath,
    kQuery,
    kFragment,
  };

  Result<void> run_state(char32_t c) {
    switch (m_state) {
      case State::kSchemeStart:
        return scheme_start_state(c);
      case State::kScheme:
        return scheme_state(c);
      case State::kNoScheme:
        return no_scheme_state(c);
      case State::kSpecialRelativeOrAuthority:
        if (c == '/' && remaining_starts_with('/')) {
          m_state = State::kSpecialAuthorityIgnoreSlashes;
          ++m_pointer;
        } else {
          m_state = State::kRelative;
          --m_pointer;
        }
        return success();
      case State::kPathOrAuthority:
        // The scheme state has already skipped one slash. A second one opens an authority;
        // otherwise, as in "web+x:/p", the path starts at this code point.
        if (c == '/') {
          m_state = State::kAuthority;
        } else {
          m_state = State::kPath;
          --m_pointer;
        }
        return success();
      case State::kRelative:
        return relative_state(c);
      case State::kRelativeSlash:
        return relative_slash_state(c);
      case State::kSpecialAuthoritySlashes:
        m_state = State::kSpecialAuthorityIgnoreSlashes;
        if (c == '/' && remaining_starts_with('/')) {
          ++m_pointer;
        } else {
          --m_pointer;
        }
        return success();
      case State::kSpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          m_state = State::kAuthority;
          --m_pointer;
        }
        return success();
      case State::kAuthority:
        return authority_state(c);
      case State::kHost:
        return host_state(c);
      case State::kPort:
        return port_state(c);
      case State::kFile:
        return file_state(c);
      case State::kFileSlash:
        return file_slash_state(c);
      case State::kFileHost:
        return file_host_state(c);
      case State::kPathStart:
        return path_start_state(c);
      case State::kPath:
        return path_state(c);
      case State::kOpaquePath:
        return opaque_path_state(c);
      case State::kQuery:
        if (c == '#') {
          m_url.m_fragment = "";
          m_state = State::kFragment;
        } else if (c != kEof) {
          // The query is dereferenced unchecked: each transition into this state first sets it to
          // an empty string. The fragment state relies on the same rule.
          append_encoded(
              *m_url.m_query, c,
              m_url.is_special() ? PercentEncodeSet::kSpecialQuery : PercentEncodeSet::kQuery);
        }
        return success();
      case State::kFragment:
        if (c != kEof)
          append_encoded(*m_url.m_fragment, c, PercentEncodeSet::kFragment);
        return success();
    }
    return success();
  }

  Result<void> scheme_start_state(char32_t c) {
    // The first character must be a letter. Anything else, the end of input included, is read
    // again by the no-scheme state.
    if (is_ascii_alpha(c)) {
      m_buffer += static_cast<char>(ascii_lower(c));
      m_state = State::kScheme;
    } else {
      m_state = State::kNoScheme;
      --m_pointer;
    }
    return success();
  }

  Result<void> scheme_state(char32_t c) {
    if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
      m_buffer += static_cast<char>(ascii_lower(c));
      return success();
    }
    if (c != ':') {
      // Not a scheme after all: start over, reading the input as a relative reference.
      m_buffer.clear();
      m_state = State::kNoScheme;
      // run() adds one after this step, so -1 restarts at the first code point. This also works
      // when the whole input was read as a possible scheme, because the end test sees the new
      // value.
      m_pointer = -1;
      return success();
    }
    // Takes the scheme and leaves the buffer empty for the authority or path text that follows.
    // "file" is tested first because it has states of its own, though it is special as well.
    m_url.m_scheme = std::exchange(m_buffer, std::string());
    if (m_url.m_scheme == "file") {
      m_state = State::kFile;
    } else if (m_url.is_special() && m_base != nullptr && m_base->m_scheme == m_url.m_scheme) {
      m_state = State::kSpecialRelativeOrAuthority;
    } else if (m_url.is_special()) {
      m_state = State::kSpecialAuthoritySlashes;
    } else if (remaining_starts_with('/')) {
      m_state = State::kPathOrAuthority;
      ++m_pointer;
    } else {
      // No slash after the colon, as in "mailto:x": the rest is one opaque string, not a list of
      // segments.
      m_url.m_has_opaque_path = true;
      m_url.m_opaque_path.clear();
      m_state = State::kOpaquePath;
    }
    return success();
  }

  // Reached when the input has no scheme, so a base is required. The null test here is what lets
  // the relative states use m_base without checking.
  Result<void> no_scheme_state(char32_t c) {
    if (m_base == nullptr)
      return invalid_url("relative URL without a base");
    if (m_base->m_has_opaque_path) {
      // An opaque path has no segments to resolve against, so only a fragment can be applied to
      // it. An empty input fails here as well, because kEof is not '#'.
      if (c != '#')
        return invalid_url("relative URL against a base with an opaque path");
      m_url.m_scheme = m_base->m_scheme;
      m_url.m_has_opaque_path = true;
      m_url.m_opaque_path = m_base->m_opaque_path;
      m_url.m_query = m_base->m_query;
      m_url.m_fragment = "";
      m_state = State::kFragment;
    } else if (m_base->m_scheme != "file") {
      m_state = State::kRelative;
      --m_pointer;
    } else {
      m_state = State::kFile;
      --m_pointer;
    }
    return success();
  }

  Result<void> relative_state(char32_t c) {
    m_url.m_scheme = m_base->m_scheme;
    if (c == '/' || (m_url.is_special() && c == '\\')) {
      m_state = State::kRelativeSlash;
      return success();
    }
    copy_authority_from_base();
    m_url.m_path_segments = m_base->m_path_segments;
    m_url.m_query = m_base->m_query;
    if (c == '?') {
      m_url.m_query = "";
      m_state = State::kQuery;
    } else if (c == '#') {
      m_url.m_fragment = "";
      m_state = State::kFragment;
    } else if (c != kEof) {
      m_url.m_query.reset();
      shorten_path();
      m_state = State::kPath;
      --m_pointer;
    }
    return success();
  }

  // One slash was read. A second one ("//other/x") starts a new authority; otherwise ("/x") the
  // authority comes from the base, and the path starts empty because the base's segments are not
  // copied.
  Result<void> relative_slash_state(char32_t c) {
    if (m_url.is_special() && (c == '/' || c == '\\')) {
      m_state = State::kSpecialAuthorityIgnoreSlashes;
    } else if (c == '/') {
      m_state = State::kAuthority;
    } else {
      copy_authority_from_base();
      m_state = State::kPath;
      --m_pointer;
    }
    return success();
  }

  // Collects text until it is known whether it was credentials, ended by '@', or the start of the
  // host, ended by a delimiter.
  Result<void> authority_state(char32_t c) {
    if (c == '@') {
      // A further '@' shows that the previous one belonged to the credentials, so it is put back
      // in encoded form. In "a@b@h" the second pass appends "%40b" to "a".
      if (m_at_sign_seen)
        m_buffer.insert(0, "%40");
      m_at_sign_seen = true;
      for (char byte : m_buffer) {
        // Only the first colon separates name and password. The flag outlives this loop, so text
        // before a later '@' continues the password.
        if (byte == ':' && !m_password_token_seen) {
          m_password_token_seen = true;
          continue;
        }
        std::string& target = m_password_token_seen ? m_url.m_password : m_url.m_username;
        append_percent_encoded(target, std::string_view(&byte, 1), PercentEncodeSet::kUserinfo);
      }
      m_buffer.clear();
    } else if (c == kEof || c == '/' || c == '?' || c == '#' || (m_url.is_special() && c == '\\')) {
      if (m_at_sign_seen && m_buffer.empty())
        return invalid_url("credentials without a host");
      m_pointer -= static_cast<std::ptrdiff_t>(count_code_points(m_buffer) + 1);
      m_buffer.clear();
      m_state = State::kHost;
    } else {
      append_utf8(m_buffer, c);
    }
    return success();
  }

  Result<void> host_state(char32_t c) {
    // A colon inside brackets belongs to an IPv6 address. In "[::1]:80" only the last one starts
    // the port.
    if (c == ':' && !m_inside_brackets) {
      if (m_buffer.empty())
        return invalid_url("missing host");
      auto host = parse_host(m_buffer, !m_url.is_special());
      if (!host)
        return invalid_url(host.error());
      m_url.m_host = std::move(host).value();
      m_buffer.clear();
      m_state = State::kPort;
    } else if (c == kEof || c == '/' || c == '?' || c == '#' || (m_url.is_special() && c == '\\')) {
      // Steps back first, so the path start state sees the same delimiter. An empty host is
      // refused here only for special schemes; for others the empty text goes to parse_host().
      --m_pointer;
      if (m_url.is_special() && m_buffer.empty())
        return invalid_url("missing host");
      auto host = parse_host(m_buffer, !m_url.is_special());
      if (!host)
        return invalid_url(host.error());
      m_url.m_host = std::move(host).value();
      m_buffer.clear();
      m_state = State::kPathStart;
    } else {
      if (c == '[')
        m_inside_brackets = true;
      if (c == ']')
        m_inside_brackets = false;
      append_utf8(m_buffer, c);
    }
    return success();
  }

  Result<void> port_state(char32_t c) {
    if (is_ascii_digit(c)) {
      m_buffer += static_cast<char>(c);
      return success();
    }
    if (c != kEof && c != '/' && c != '?' && c != '#' && !(m_url.is_special() && c == '\\')) {
      return invalid_url("invalid port");
    }
    if (!m_buffer.empty()) {
      std::uint32_t port = 0;
      for (char digit : m_buffer) {
        port = port * 10 + static_cast<std::uint32_t>(digit - '0');
        // Checked after each digit, so the value stays below 655360 and cannot overflow however
        // many digits come. Leading zeros do no harm: "0080" is 80.
        if (port > 65535)
          return invalid_url("port out of range");
      }
      const SpecialScheme* special = find_special_scheme(m_url.m_scheme);
      if (special != nullptr && special->default_port == port) {
        m_url.m_port.reset();
      } else {
        m_url.m_port = static_cast<std::uint16_t>(port);
      }
      m_buffer.clear();
    }
    m_state = State::kPathStart;
    --m_pointer;
    return success();
  }

  Result<void> file_state(char32_t c) {
    m_url.m_scheme = "file";
    m_url.m_host = "";
    if (c == '/' || c == '\\') {
      m_state = State::kFileSlash;
    } else if (m_base != nullptr && m_base->m_scheme == "file") {
      m_url.m_host = m_base->m_host;
      m_url.m_path_segments = m_base->m_path_segments;
      m_url.m_query = m_base->m_query;
      if (c == '?') {
        m_url.m_query = "";
        m_state = State::kQuery;
      } else if (c == '#') {
        m_url.m_fragment = "";
        m_state = State::kFragment;
      } else if (c != kEof) {
        m_url.m_query.reset();
        if (!remaining_from_pointer_starts_with_windows_drive_letter()) {
          shorten_path();
        } else {
          m_url.m_path_segments.clear();
        }
        m_state = State::kPath;
        --m_pointer;
      }
    } else {
      m_state = State::kPath;
      --m_pointer;
    }
    return success();
  }

  Result<void> file_slash_state(char32_t c) {
    if (c == '/' || c == '\\') {
      m_state = State::kFileHost;
      return success();
    }
    if (m_base != nullptr && m_base->m_scheme == "file") {
      m_url.m_host = m_base->m_host;
      if (!remaining_from_pointer_starts_with_windows_drive_letter() &&
          !m_base->m_path_segments.empty() &&
          is_normalized_windows_drive_letter(m_base->m_path_segments.front())) {
        m_url.m_path_segments.push_back(m_base->m_path_segments.front());
      }
    }
    m_state = State::kPath;
    --m_pointer;
    return success();
  }

  // A colon does not end the host here, since file URLs have no port state. That is how "C:"
  // arrives in the buffer in one piece.
  Result<void> file_host_state(char32_t c) {
    if (c != kEof && c != '/' && c != '\\' && c != '?' && c != '#') {
      append_utf8(m_buffer, c);
      return success();
    }
    --m_pointer;
    if (is_windows_drive_letter(m_buffer)) {
      // "file://C:/x" names a drive, not a host; the path state picks the buffer up as is.
      m_state = State::kPath;
    } else if (m_buffer.empty()) {
      m_url.m_host = "";
      m_state = State::kPathStart;
    } else {
      auto host = parse_host(m_buffer, !m_url.is_special());
      if (!host)
        return invalid_url(host.error());
      m_url.m_host = *host == "localhost" ? std::string() : std::move(host).value();
      m_buffer.clear();
      m_state = State::kPathStart;
    }
    return success();
  }

  Result<void> path_start_state(char32_t c) {
    if (m_url.is_special()) {
      m_state = State::kPath;
      if (c != '/' && c != '\\')
        --m_pointer;
    } else if (c == '?') {
      m_url.m_query = "";
      m_state = State::kQuery;
    } else if (c == '#') {
      m_url.m_fragment = "";
      m_state = State::kFragment;
    } else if (c != kEof) {
      m_state = State::kPath;
      if (c != '/')
        --m_pointer;
    }
    return success();
  }

  // Gathers one encoded segment and files it at a slash or at the end of the path. An existing
  // "%2e" stays as written in the buffer, so the dot tests can recognise it.
  Result<void> path_state(char32_t c) {
    const bool slash = c == '/' || (m_url.is_special() && c == '\\');
    if (!(slash || c == kEof || c == '?' || c == '#')) {
      append_encoded(m_buffer, c, PercentEncodeSet::kPath);
      return success();
    }
    if (is_double_dot_segment(m_buffer)) {
      shorten_path();
      // A dot segment that ends the path leaves a trailing slash: "/a/b/.." drops "b" and adds an
      // empty segment, giving "/a/". Before a slash nothing is added, because another segment
      // follows.
      if (!slash)
        m_url.m_path_segments.emplace_back();
    } else if (is_single_dot_segment(m_buffer)) {
      if (!slash)
        m_url.m_path_segments.emplace_back();
    } else {
      // Only the first segment of a file URL can be a drive. "C|" is stored as "C:", the one form
      // shorten_path() and file_slash_state() recognise.
      if (m_url.m_scheme == "file" && m_url.m_path_segments.empty() &&
          is_windows_drive_letter(m_buffer)) {
        m_buffer[1] = ':';
      }
      m_url.m_path_segments.push_back(m_buffer);
    }
    m_buffer.clear();
    if (c == '?') {
      m_url.m_query = "";
      m_state = State::kQuery;
    } else if (c == '#') {
      m_url.m_fragment = "";
      m_state = State::kFragment;
    }
    return success();
  }

  Result<void> opaque_path_state(char32_t c) {
    if (c == '?') {
      m_url.m_query = "";
      m_state = State::kQuery;
    } else if (c == '#') {
      m_url.m_fragment = "";
      m_state = State::kFragment;
    } else if (c == ' ') {
      // A space right before the query or fragment is encoded so that it survives.
      const bool before_end_part = remaining_starts_with('?') || remaining_starts_with('#');
      m_url.m_opaque_path += before_end_part ? "%20" : " ";
    } else if (c != kEof) {
      // The text is kept nearly as written: dots and slashes have no meaning in an opaque path.
      append_encoded(m_url.m_opaque_path, c, PercentEncodeSet::kC0Control);
    }
    return success();
  }

  // True when the code point after the current one is `c`.
  bool remaining_starts_with(char32_t c) const {
    // At the end of input the index lies past the text and the answer is false, so no separate
    // test for kEof is needed.
    const auto next = static_cast<std::size_t>(m_pointer + 1);
    return next < m_input.size() && m_input[next] == c;
  }

  // True when the input from the current code point on starts with a drive letter such as "C:"
  // that is followed by nothing, '/', '\', '?' or '#'.
  bool remaining_from_pointer_starts_with_windows_drive_letter() const {
    const auto at = static_cast<std::size_t>(m_pointer);
    // Guards the two reads below. It also covers a pointer at the end of input, which
    // file_slash_state() can pass.
    if (at + 2 > m_input.size())
      return false;
    if (!is_ascii_alpha(m_input[at]) || (m_input[at + 1] != ':' && m_input[at + 1] != '|')) {
      return false;
    }
    if (at + 2 == m_input.size())
      return true;
    const char32_t third = m_input[at + 2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
  }

  // Leaves path and query to the caller, because relative_slash_state() must not inherit them.
  void copy_authority_from_base() {
    m_url.m_username = m_base->m_username;
    m_url.m_password = m_base->m_password;
    m_url.m_host = m_base->m_host;
    m_url.m_port = m_base->m_port;
  }

  // Drops the last path segment, except a lone drive letter of a file URL.
  void shorten_path() {
    std::vector<std::string>& path = m_url.m_path_segments;
    if (m_url.m_scheme == "file" && path.size() == 1 &&
        is_normalized_windows_drive_letter(path.front())) {
      return;
    }
    // With an empty path there is nothing to drop, so surplus ".." segments stop at the root.
    if (!path.empty())
      path.pop_back();
  }

  std::u32string m_input;
  // Not owned; may be null.
  const Url* m_base;
  Url m_url;
  State m_state = State::kSchemeStart;
  // Index into m_input. Signed because it can be -1 between a step back and run()'s increment.
  std::ptrdiff_t m_pointer = 0;
  // Text of the part being read: a lower-cased scheme, UTF-8 authority or host text, port digits
  // or an encoded path segment.
  std::string m_buffer;
  bool m_at_sign_seen = false;
  bool m_inside_brackets = false;
  bool m_password_token_seen = false;
};

// The parser also asks this of its unfinished record, so the answer is meaningful only after
// m_scheme is set.
bool Url::is_special() const {
  return find_special_scheme(m_scheme) != nullptr;
}

std::string Url::href() const {
  std::string out = m_scheme + ":";
  if (m_host) {
    out += "//";
    if (!m_username.empty() || !m_password.empty()) {
      out += m_username;
      if (!m_password.empty())
        out += ":" + m_password;
      out += '@';
    }
    out += host();
  } else if (!m_has_opaque_path && m_path_segments.size() > 1 && m_path_segments.front().empty()) {
    // Keeps "web+demo:/.//not-a-host/" from reading as a URL with a host.
    out += "/.";
  }
  out += pathname();
  // An empty query or fragment that is present keeps its '?' or '#' here, whereas search() and
  // hash() return "" for it.
  if (m_query)
    out += "?" + *m_query;
  if (m_fragment)
    out += "#" + *m_fragment;
  return out;
}

std::string Url::origin() const {
  if (m_scheme == "blob") {
    auto inner = parse_url(pathname());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https"))
      return inner->origin();
    return "null";
  }
  if (m_scheme == "file" || !is_special() || !m_host)
    return "null";
  return m_scheme + "://" + host();
}

std::string Url::protocol() const {
  return m_scheme + ":";
}

std::string Url::username() const {
  return m_username;
}

std::string Url::password() const {
  return m_password;
}

// href() and origin() build on this, so the port rule holds for them too.
std::string Url::host() const {
  if (!m_host)
    return "";
  if (!m_port)
    return *m_host;
  return *m_host + ":" + std::to_string(*m_port);
}

std::string Url::hostname() const {
  return m_host.value_or("");
}

std::string Url::port() const {
  return m_port ? std::to_string(*m_port) : "";
}

// A slash goes before each segment, so "a" followed by an empty segment gives "/a/", and no
// segments give "".
std::string Url::pathname() const {
  if (m_has_opaque_path)
    return m_opaque_path;
  std::string out;
  for (const std::string& segment : m_path_segments) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::search() const {
  if (!m_query || m_query->empty())
    return "";
  return "?" + *m_query;
}

std::string Url::hash() const {
  if (!m_fragment || m_fragment->empty())
    return "";
  return "#" + *m_fragment;
}

// The result holds its own copies of what it takes from `base`, which need only live until this
// returns.
Result<Url> parse_url(std::string_view input, const Url* base) {
  return UrlParser(input, base).run();
}

Result<Url> parse_url(std::string_view input, std::string_view base) {
  auto base_url = parse_url(base);
  if (!base_url) {
    // Swaps the prefix, so the text reads "invalid base URL: invalid port" and does not carry both
    // prefixes.
    constexpr std::string_view kPrefix = "invalid URL: ";
    std::string_view reason = base_url.error();
    if (reason.substr(0, kPrefix.size()) == kPrefix)
      reason.remove_prefix(kPrefix.size());
    return fail("invalid base URL: " + std::string(reason));
  }
  return parse_url(input, &base_url.value());
}

}  // namespace tarnwick
