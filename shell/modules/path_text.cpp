#include "shell/modules/path_text.h"

namespace tarnwick::shell {
namespace {

// A path taken apart: drive or share, whether a root follows it, and the named parts.
struct PathParts {
  std::string prefix;  // "C:" or "\\server\share"; empty on POSIX and for plain paths
  bool rooted = false;
  std::vector<std::string> parts;
};

bool is_separator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

char separator(PathStyle style) {
  return style == PathStyle::kWindows ? '\\' : '/';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Splits at separators, skipping empty pieces and ".".
std::vector<std::string> split(PathStyle style, std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_separator(style, text[i]))
      continue;
    const std::string_view part = text.substr(start, i - start);
    if (!part.empty() && part != ".")
      parts.emplace_back(part);
    start = i + 1;
  }
  return parts;
}

PathParts parse(PathStyle style, std::string_view path) {
  PathParts parsed;
  std::string_view rest = path;
  if (style == PathStyle::kWindows) {
    if (rest.size() >= 2 && is_separator(style, rest[0]) && is_separator(style, rest[1])) {
      // \\server\share: both names belong to the prefix, and a root always follows.
      std::vector<std::string> names = split(style, rest);
      parsed.prefix = "\\\\";
      for (std::size_t i = 0; i < names.size() && i < 2; ++i) {
        parsed.prefix += (i == 0 ? "" : "\\") + names[i];
      }
      parsed.rooted = true;
      if (names.size() > 2)
        parsed.parts.assign(names.begin() + 2, names.end());
      return parsed;
    }
    if (rest.size() >= 2 && is_ascii_letter(rest[0]) && rest[1] == ':') {
      parsed.prefix = std::string(rest.substr(0, 2));
      rest.remove_prefix(2);
    }
  }
  parsed.rooted = !rest.empty() && is_separator(style, rest[0]);
  parsed.parts = split(style, rest);
  return parsed;
}

// Takes ".." back against the part before it; at a root there is nothing to go back to.
void fold_parent_steps(PathParts& path) {
  std::vector<std::string> folded;
  for (std::string& part : path.parts) {
    if (part != "..") {
      folded.push_back(std::move(part));
    } else if (!folded.empty() && folded.back() != "..") {
      folded.pop_back();
    } else if (!path.rooted) {
      folded.push_back(std::move(part));
    }
  }
  path.parts = std::move(folded);
}

std::string format(PathStyle style, const PathParts& path) {
  std::string text = path.prefix;
  if (path.rooted)
    text += separator(style);
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    if (i > 0)
      text += separator(style);
    text += path.parts[i];
  }
  return text.empty() ? std::string(".") : text;
}

// The last named part, unless there is none or it is "..".
std::optional<std::string> file_name(PathStyle style, std::string_view path) {
  const PathParts parsed = parse(style, path);
  if (parsed.parts.empty() || parsed.parts.back() == "..")
    return std::nullopt;
  return parsed.parts.back();
}

}  // namespace

PathStyle path_style_for(std::string_view os_name) {
  return os_name == "windows" ? PathStyle::kWindows : PathStyle::kPosix;
}

bool is_absolute_path(PathStyle style, std::string_view path) {
  const PathParts parsed = parse(style, path);
  if (style == PathStyle::kPosix)
    return parsed.rooted;
  return parsed.rooted && !parsed.prefix.empty();
}

std::string normalize_path(PathStyle style, std::string_view path) {
  PathParts parsed = parse(style, path);
  fold_parent_steps(parsed);
  return format(style, parsed);
}

std::string join_paths(PathStyle style, const std::vector<std::string>& parts) {
  PathParts joined;
  for (const std::string& text : parts) {
    if (text.empty())
      continue;
    PathParts next = parse(style, text);
    if (!next.prefix.empty() || (next.rooted && style == PathStyle::kPosix)) {
      joined = std::move(next);
    } else if (next.rooted) {
      joined.rooted = true;
      joined.parts = std::move(next.parts);
    } else {
      joined.parts.insert(joined.parts.end(), next.parts.begin(), next.parts.end());
    }
  }
  fold_parent_steps(joined);
  return format(style, joined);
}

std::string resolve_paths(PathStyle style, std::string_view current_directory,
                          const std::vector<std::string>& parts) {
  std::vector<std::string> all;
  all.reserve(parts.size() + 1);
  all.emplace_back(current_directory);
  all.insert(all.end(), parts.begin(), parts.end());
  return join_paths(style, all);
}

Result<std::string> parent_path(PathStyle style, std::string_view path) {
  PathParts parsed = parse(style, path);
  if (parsed.parts.empty())
    return fail("the path has no parent directory");
  parsed.parts.pop_back();
  return format(style, parsed);
}

Result<std::string> path_extension(PathStyle style, std::string_view path) {
  const std::optional<std::string> name = file_name(style, path);
  const std::size_t dot = name ? name->rfind('.') : std::string::npos;
  if (dot == std::string::npos || dot == 0)
    return fail("the path has no extension");
  return name->substr(dot + 1);
}

Result<std::string> path_base_name(PathStyle style, std::string_view path,
                                   std::optional<std::string_view> suffix) {
  std::optional<std::string> name = file_name(style, path);
  if (!name)
    return fail("the path has no file name");
  if (suffix && !suffix->empty() && name->size() > suffix->size() && name->ends_with(*suffix)) {
    name->resize(name->size() - suffix->size());
  }
  return *name;
}

}  // namespace tarnwick::shell
