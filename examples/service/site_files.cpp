// Request-path checks, file lookup and content types of the stand-in's static site.
#include "examples/service/site_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace tarnwick::standin {
namespace {

// Turns a request path into a relative path, finds the file it names under the site folder, reads
// it and picks its content type. A caller runs site_relative_path first and passes its result to
// find_site_file: the first rejects bad text without touching the disk, the second resolves links
// and checks where the file really lies. This table is searched from the top with a lower-cased
// extension, so entries must be lower case and start with the dot.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kContentTypes{{
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".ico", "image/x-icon"},
    {".webp", "image/webp"},
    {".txt", "text/plain; charset=utf-8"},
    {".woff2", "font/woff2"},
}};

bool is_control(char c) {
  // Where char is signed, the bytes of UTF-8 letters are negative and would count as below 0x20;
  // the cast keeps such names allowed.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// True when `inner` is `outer` or lies below it; both are canonical paths.
bool is_within(const std::filesystem::path& outer, const std::filesystem::path& inner) {
  // Compares whole path components, so /srv/site2/a is not within /srv/site: "site" and "site2"
  // differ before the outer path is used up.
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

Result<std::filesystem::path> site_relative_path(std::string_view request_path) {
  if (request_path.empty() || request_path.front() != '/') {
    return fail("request path must start with '/'");
  }
  if (std::any_of(request_path.begin(), request_path.end(),
                  [](char c) { return c == '\\' || is_control(c); })) {
    return fail("request path holds a backslash or a control character");
  }
  std::filesystem::path relative;
  std::string_view rest = request_path.substr(1);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Doubled and trailing slashes give empty segments, which are dropped: "/a//b.css" yields "a",
    // "" and "b.css", hence "a/b.css".
    if (segment.empty()) {
      continue;
    }
    // Only the exact names are refused; "..." and "c..d" are ordinary names.
    if (segment == "." || segment == "..") {
      return fail("request path holds a '.' or '..' segment");
    }
    relative /= std::filesystem::path(std::string(segment));
  }
  return relative;
}

std::optional<std::filesystem::path> find_site_file(const std::filesystem::path& root,
                                                    const std::filesystem::path& relative) {
  std::error_code error;
  // The root is resolved too, since a root reached through a link would otherwise never match the
  // resolved file.
  const std::filesystem::path canonical_root = std::filesystem::canonical(root, error);
  if (error) {
    return std::nullopt;
  }
  std::filesystem::path candidate = canonical_root / relative;
  if (std::filesystem::is_directory(candidate, error)) {
    candidate /= "index.html";
  }
  if (!std::filesystem::is_regular_file(candidate, error)) {
    return std::nullopt;
  }
  // Links can lead out of the folder even when the text of the path does not, so the check uses
  // the resolved file.
  std::filesystem::path resolved = std::filesystem::canonical(candidate, error);
  if (error || !is_within(canonical_root, resolved)) {
    return std::nullopt;
  }
  return resolved;
}

std::string_view content_type_for(const std::filesystem::path& file) {
  // Only the last extension counts: "archive.tar.gz" gives ".gz", which is not in the table.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : kContentTypes) {
    if (extension == known) {
      return type;
    }
  }
  return "application/octet-stream";
}

Result<std::string> read_file(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return fail("cannot open " + file.string());
  }
  std::ostringstream content;
  // An empty file inserts nothing, which sets the fail bit on content; the check below looks at
  // stream, so the result is an empty string.
  content << stream.rdbuf();
  if (stream.bad()) {
    return fail("cannot read " + file.string());
  }
  return std::move(content).str();
}

}  // namespace tarnwick::standin
