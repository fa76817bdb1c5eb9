#include "shell/modules/bundle_marker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/utf8_path.h"

namespace tarnwick::shell {
namespace {

// The marker itself. Volatile, so that the compiler neither folds its reads into constants
// nor drops it: the bytes in the file are what the packaging step changes.
constexpr std::size_t kPrefixSize = 25;
// The field starts as "unstamped", 9 letters and 7 NUL bytes, which makes 16; one more NUL ends
// the array. kPrefixSize has to match the length of the prefix text, or the field would be read
// from the wrong offset.
const volatile char kBundleMarker[kPrefixSize + kBundleKindFieldSize + 1] =
    "~tarnwick~bundle~kind~v1:"
    "unstamped\0\0\0\0\0\0";

static_assert(sizeof(kBundleMarker) == kPrefixSize + kBundleKindFieldSize + 1);

std::string read_marker(std::size_t offset, std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    text[i] = kBundleMarker[offset + i];
  return text;
}

bool is_known_kind(std::string_view word) {
  return std::find(std::begin(kBundleKinds), std::end(kBundleKinds), word) !=
         std::end(kBundleKinds);
}

// Whether `field` is a kind field: a lowercase word of at least one letter, then NUL bytes.
bool is_kind_field(std::string_view field) {
  const std::size_t end = field.find('\0');
  const std::string_view word = field.substr(0, end);
  if (word.empty())
    return false;
  for (char c : word) {
    if (c < 'a' || c > 'z')
      return false;
  }
  for (std::size_t i = word.size(); i < field.size(); ++i) {
    if (field[i] != '\0')
      return false;
  }
  return true;
}

}  // namespace

std::string bundle_marker_prefix() {
  return read_marker(0, kPrefixSize);
}

std::optional<std::string> bundle_kind() {
  return bundle_kind_from_field(read_marker(kPrefixSize, kBundleKindFieldSize));
}

std::optional<std::string> bundle_kind_from_field(std::string_view field) {
  const std::string_view word = field.substr(0, field.find('\0'));
  if (!is_known_kind(word))
    return std::nullopt;
  return std::string(word);
}

Result<void> stamp_bundle_kind(std::vector<std::uint8_t>& image, std::string_view kind) {
  if (!is_known_kind(kind))
    return fail("unknown bundle kind `" + std::string(kind) + "`");
  const std::string prefix = bundle_marker_prefix();
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  std::optional<std::size_t> field_at;
  for (std::size_t at = bytes.find(prefix); at != std::string_view::npos;
       at = bytes.find(prefix, at + 1)) {
    const std::size_t field = at + prefix.size();
    if (field + kBundleKindFieldSize > bytes.size())
      break;
    if (!is_kind_field(bytes.substr(field, kBundleKindFieldSize)))
      continue;
    if (field_at)
      return fail("the executable holds more than one bundle marker");
    field_at = field;
  }
  if (!field_at)
    return fail("the executable holds no bundle marker");
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(*field_at), kBundleKindFieldSize, 0);
  std::copy(kind.begin(), kind.end(), image.begin() + static_cast<std::ptrdiff_t>(*field_at));
  return success();
}

Result<void> stamp_bundle_kind_file(const std::string& path, std::string_view kind) {
  std::vector<std::uint8_t> image;
  {
    std::ifstream in(path_from_utf8(path), std::ios::binary | std::ios::ate);
    if (!in)
      return fail("cannot read " + path);
    image.resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!in)
      return fail("cannot read " + path);
  }
  auto stamped = stamp_bundle_kind(image, kind);
  if (!stamped)
    return stamped;
  std::ofstream out(path_from_utf8(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()),
            static_cast<std::streamsize>(image.size()));
  out.close();
  if (!out)
    return fail("cannot write " + path);
  return success();
}

}  // namespace tarnwick::shell
