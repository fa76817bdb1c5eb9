#include "packaging/windows/shell_link.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tarnwick::packaging {
namespace {

// 76 bytes: size 4, class id 16, flags 4, attributes 4, three times 24, file size 4, icon index 4,
// show command 4, hot key 2 and reserved 10.
constexpr std::uint32_t kHeaderSize = 0x4C;
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Link flags.
constexpr std::uint32_t kHasLinkTargetIdList = 0x01;
constexpr std::uint32_t kHasLinkInfo = 0x02;
constexpr std::uint32_t kHasName = 0x04;
// The builder does not set this flag or kHasArguments; the reader knows both so that it can step
// over their strings to the ones behind them.
constexpr std::uint32_t kHasRelativePath = 0x08;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kShowNormal = 1;
// LinkInfo.
constexpr std::uint32_t kLinkInfoHeaderWithUnicode = 0x24;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr std::uint32_t kDriveFixed = 3;
// Extra data.
constexpr std::uint32_t kPropertyStoreSignature = 0xA0000009;
// Written low byte first, so the file holds 31 53 50 53, which reads as the text.
constexpr std::uint32_t kSerializedStorageVersion = 0x53505331;  // "1SPS"
constexpr std::uint16_t kTypeLpwstr = 0x001F;
// The largest count that fits the 16-bit prefix of a link string; 65536 units would be written as
// 0.
constexpr std::size_t kMaxLinkString = 0xFFFF;

// Append-only byte buffer for little-endian data. Sizes that come before their contents are
// written as 0 and filled in later through patch_u32.
class Writer {
 public:
  void u8(std::uint8_t value) { m_bytes.push_back(value); }
  void u16(std::uint16_t value) {
    u8(static_cast<std::uint8_t>(value));
    u8(static_cast<std::uint8_t>(value >> 8));
  }
  void u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value));
    u16(static_cast<std::uint16_t>(value >> 16));
  }
  void bytes(const std::uint8_t* data, std::size_t size) {
    m_bytes.insert(m_bytes.end(), data, data + size);
  }
  void utf16(const std::u16string& text) {
    for (char16_t unit : text)
      u16(static_cast<std::uint16_t>(unit));
  }
  // Zero bytes until the length since `from` is a multiple of `multiple`.
  void pad_to(std::size_t from, std::size_t multiple) {
    // Counted from `from`, not from the start of the file, because the part being padded may
    // itself begin at an unaligned position.
    while ((m_bytes.size() - from) % multiple != 0)
      u8(0);
  }
  // Overwrites four bytes that must already have been written; it does not grow the buffer.
  void patch_u32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      m_bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
  std::size_t size() const { return m_bytes.size(); }
  // Moves the buffer out, so this is the last call on a Writer.
  std::vector<std::uint8_t> take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Little-endian cursor over the range from `begin` to `end` of a byte vector, which must outlive
// it. A read or skip that does not fit gives nothing and leaves the position where it was.
class Reader {
 public:
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t begin, std::size_t end)
      : m_bytes(&bytes), m_at(begin), m_end(end) {}
  // The position is compared first because the unsigned subtraction would wrap if it lay past the
  // end; subtracting also avoids adding an untrusted count to the position.
  bool has(std::size_t count) const { return m_at <= m_end && m_end - m_at >= count; }
  std::optional<std::uint32_t> u32() {
    if (!has(4))
      return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value |= std::uint32_t{(*m_bytes)[m_at + i]} << (8 * i);
    m_at += 4;
    return value;
  }
  std::optional<std::uint16_t> u16() {
    if (!has(2))
      return std::nullopt;
    const auto value = static_cast<std::uint16_t>((*m_bytes)[m_at] | ((*m_bytes)[m_at + 1] << 8));
    m_at += 2;
    return value;
  }
  // `units` counts 16-bit units, not bytes. A text that does not fit gives nothing, rather than
  // the part that does.
  std::optional<std::u16string> utf16(std::size_t units) {
    if (!has(units * 2))
      return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i)
      text.push_back(static_cast<char16_t>(*u16()));
    return text;
  }
  bool skip(std::size_t count) {
    if (!has(count))
      return false;
    m_at += count;
    return true;
  }
  // An absolute position in the whole vector, not relative to `begin`, so it can serve as the
  // start of another Reader.
  std::size_t at() const { return m_at; }

 private:
  // A pointer rather than a reference, so that a Reader can be assigned; the parsing loops move on
  // by assigning a fresh one.
  const std::vector<std::uint8_t>* m_bytes;
  std::size_t m_at;
  std::size_t m_end;
};

// Accepts "C:\" and longer, and refuses "C:/x", "C:x" and "\\server\share": the LinkInfo written
// here describes a local drive and has no network part.
bool is_drive_path(const std::u16string& path) {
  return path.size() >= 3 &&
         ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
         path[1] == u':' && path[2] == u'\\';
}

// The ANSI form of the base path: ASCII kept, anything else "?". Readers that know the Unicode
// form (every Windows since XP) use that one.
std::string ansi_form(const std::u16string& path) {
  std::string text;
  for (char16_t unit : path)
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return text;
}

// Offsets count from the start of LinkInfo and are worked out before anything is written, so they
// must follow the order of the writes below. For the 8-unit target "C:\a.exe": volume at 36, base
// path at 36 + 17 = 53, suffix at 53 + 8 + 1 = 62, Unicode base at 63, Unicode suffix at 63 + 18 =
// 81, total 83.
void write_link_info(Writer& out, const std::u16string& target) {
  const std::string ansi = ansi_form(target);
  const std::uint32_t volume_id_size = 0x10 + 1;  // fields and an empty label
  const std::uint32_t volume_at = kLinkInfoHeaderWithUnicode;
  const std::uint32_t base_at = volume_at + volume_id_size;
  const std::uint32_t suffix_at = base_at + static_cast<std::uint32_t>(ansi.size()) + 1;
  const std::uint32_t base_unicode_at = suffix_at + 1;
  const std::uint32_t suffix_unicode_at =
      base_unicode_at + static_cast<std::uint32_t>(target.size() + 1) * 2;
  const std::uint32_t total = suffix_unicode_at + 2;

  out.u32(total);
  out.u32(kLinkInfoHeaderWithUnicode);
  out.u32(kVolumeIdAndLocalBasePath);
  out.u32(volume_at);
  out.u32(base_at);
  out.u32(0);  // no network share
  out.u32(suffix_at);
  out.u32(base_unicode_at);
  out.u32(suffix_unicode_at);
  // VolumeID
  out.u32(volume_id_size);
  out.u32(kDriveFixed);
  out.u32(0);     // serial number unknown
  out.u32(0x10);  // label offset
  out.u8(0);      // empty label
  out.bytes(reinterpret_cast<const std::uint8_t*>(ansi.data()), ansi.size());
  out.u8(0);
  out.u8(0);  // empty common path suffix
  out.utf16(target);
  out.u16(0);
  out.u16(0);  // empty common path suffix, Unicode
}

// The count is in units and no NUL follows. The cast keeps the full count because check_text has
// capped the length at 0xFFFF.
void write_string_data(Writer& out, const std::u16string& text) {
  out.u16(static_cast<std::uint16_t>(text.size()));
  out.utf16(text);
}

// Three nested sizes, each counting its own four bytes. For the id "Ab" the typed value takes 2 +
// 2 + 4 + 4 + 2 = 14 bytes, padded to 16; the value is 4 + 4 + 1 + 16 = 25, the storage 24 + 25 +
// 4 = 53 and the block 8 + 53 + 4 = 65.
void write_app_id_block(Writer& out, const std::u16string& app_id) {
  const std::size_t block_at = out.size();
  out.u32(0);  // block size, patched below
  out.u32(kPropertyStoreSignature);

  const std::size_t storage_at = out.size();
  out.u32(0);  // storage size, patched below
  out.u32(kSerializedStorageVersion);
  out.bytes(kAppUserModelFormat, sizeof kAppUserModelFormat);

  const std::size_t value_at = out.size();
  out.u32(0);  // value size, patched below
  out.u32(kAppUserModelIdProperty);
  out.u8(0);  // reserved
  const std::size_t typed_value_at = out.size();
  out.u16(kTypeLpwstr);
  out.u16(0);  // padding
  // The count includes the terminating NUL, which the reader insists on and then removes.
  out.u32(static_cast<std::uint32_t>(app_id.size() + 1));
  out.utf16(app_id);
  out.u16(0);
  // The reserved byte puts the typed value at offset 9 of its value, so alignment is measured from
  // the typed value. The padding comes before the patch because the value size includes it.
  out.pad_to(typed_value_at, 4);
  out.patch_u32(value_at, static_cast<std::uint32_t>(out.size() - value_at));
  out.u32(0);  // end of the values
  // The storage size takes in the zero that ends its values, but not the zero that ends the
  // storages, which belongs to the block.
  out.patch_u32(storage_at, static_cast<std::uint32_t>(out.size() - storage_at));
  out.u32(0);  // end of the storages
  out.patch_u32(block_at, static_cast<std::uint32_t>(out.size() - block_at));
}

// An empty text passes. A NUL is refused because the target and the application id are stored
// NUL-terminated and would be cut short there.
Result<void> check_text(const std::u16string& text, const char* what) {
  if (text.size() > kMaxLinkString)
    return fail(std::string(what) + " is too long for a link");
  if (text.find(u'\0') != std::u16string::npos)
    return fail(std::string(what) + " holds a NUL character");
  return success();
}

// The System.AppUserModel.ID value of a property-store block's storages, if any.
Result<std::optional<std::u16string>> read_app_id(const std::vector<std::uint8_t>& bytes,
                                                  std::size_t begin, std::size_t end) {
  Reader in(bytes, begin, end);
  for (;;) {
    const std::size_t storage_at = in.at();
    auto storage_size = in.u32();
    if (!storage_size)
      return fail("property store: truncated");
    // The end of the storages without the id is a success with no value, distinct from the
    // failures for damaged data.
    if (*storage_size == 0)
      return std::optional<std::u16string>();
    // 24 is size 4, version 4 and format id 16, so the comparison of the format id below stays
    // inside the storage. The size counts its own field, hence the test from storage_at rather
    // than from the position after it.
    if (*storage_size < 24 || !Reader(bytes, storage_at, end).has(*storage_size))
      return fail("property store: bad storage size");
    const std::size_t storage_end = storage_at + *storage_size;
    Reader storage(bytes, storage_at + 4, storage_end);
    if (storage.u32() != kSerializedStorageVersion)
      return fail("property store: bad version");
    const bool app_model_format =
        std::equal(std::begin(kAppUserModelFormat), std::end(kAppUserModelFormat),
                   bytes.begin() + static_cast<std::ptrdiff_t>(storage.at()));
    storage.skip(16);
    // A storage of another format skips this loop and is passed over whole by its size.
    while (app_model_format) {
      const std::size_t value_at = storage.at();
      auto value_size = storage.u32();
      if (!value_size)
        return fail("property store: truncated value");
      if (*value_size == 0)
        break;
      // 13 is size 4, property id 4, reserved 1, type 2 and padding 2, which covers the reads and
      // skips up to the text length. The length and the text can still run out, so they are tested
      // on their own.
      if (*value_size < 13 || !Reader(bytes, value_at, storage_end).has(*value_size))
        return fail("property store: bad value size");
      Reader value(bytes, value_at + 4, value_at + *value_size);
      const auto id = value.u32();
      value.skip(1);
      const auto type = value.u16();
      value.skip(2);
      if (id == kAppUserModelIdProperty && type == kTypeLpwstr) {
        auto length = value.u32();
        // A zero length is refused here so that back() below has a character to look at.
        if (!length || *length == 0)
          return fail("property store: bad text length");
        auto text = value.utf16(*length);
        if (!text || text->back() != u'\0')
          return fail("property store: bad text");
        text->pop_back();
        return std::optional<std::u16string>(std::move(*text));
      }
      // Continues from the declared size, so a property of another id or type is skipped without
      // being understood.
      storage = Reader(bytes, value_at + *value_size, storage_end);
    }
    in = Reader(bytes, storage_end, end);
  }
}

// A NUL-terminated ANSI text starting at `at`.
std::optional<std::u16string> ansi_at(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                      std::size_t end) {
  std::u16string text;
  for (; at < end; ++at) {
    if (bytes[at] == 0)
      return text;
    // Each byte becomes the unit of the same value, with no code page applied: 0xE9 gives U+00E9.
    text.push_back(static_cast<char16_t>(bytes[at]));
  }
  return std::nullopt;
}

std::optional<std::u16string> utf16_at(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                       std::size_t end) {
  std::u16string text;
  // Needs both bytes of a unit before `end`. A start at or past the end, or a text with no
  // terminator in range, gives nothing.
  for (; at + 1 < end; at += 2) {
    const auto unit = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
    if (unit == 0)
      return text;
    text.push_back(unit);
  }
  return std::nullopt;
}

}  // namespace

Result<std::vector<std::uint8_t>> build_shell_link(const ShellLinkAttributes& attributes) {
  if (!is_drive_path(attributes.target))
    return fail("the link target must be an absolute drive path");
  for (auto [text, what] : {std::pair{&attributes.target, "the target"},
                            std::pair{&attributes.working_directory, "the working folder"},
                            std::pair{&attributes.description, "the description"},
                            std::pair{&attributes.icon_path, "the icon path"},
                            std::pair{&attributes.app_id, "the application id"}}) {
    auto checked = check_text(*text, what);
    if (!checked)
      return fail(checked.error());
  }

  std::uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (!attributes.description.empty())
    flags |= kHasName;
  if (!attributes.working_directory.empty())
    flags |= kHasWorkingDir;
  if (!attributes.icon_path.empty())
    flags |= kHasIconLocation;

  Writer out;
  out.u32(kHeaderSize);
  out.bytes(kLinkClsid, sizeof kLinkClsid);
  out.u32(flags);
  out.u32(kFileAttributeArchive);
  for (int i = 0; i < 6; ++i)
    out.u32(0);  // creation, access and write times unknown
  out.u32(0);    // file size unknown
  out.u32(0);    // icon index
  out.u32(kShowNormal);
  out.u16(0);  // no hot key
  out.u16(0);
  out.u32(0);
  out.u32(0);

  write_link_info(out, attributes.target);
  if (flags & kHasName)
    write_string_data(out, attributes.description);
  if (flags & kHasWorkingDir)
    write_string_data(out, attributes.working_directory);
  if (flags & kHasIconLocation)
    write_string_data(out, attributes.icon_path);
  if (!attributes.app_id.empty())
    write_app_id_block(out, attributes.app_id);
  out.u32(0);  // terminal block
  return out.take();
}

// Takes links with parts the builder does not write, such as an id list or arguments, and steps
// over them. A fact the link lacks keeps its default in the result; damaged structure is a
// failure.
Result<ShellLinkFacts> read_shell_link(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < kHeaderSize)
    return fail("not a shell link: too short");
  Reader in(bytes, 0, bytes.size());
  if (in.u32() != kHeaderSize || !in.has(16) ||
      !std::equal(std::begin(kLinkClsid), std::end(kLinkClsid), bytes.begin() + 4))
    return fail("not a shell link: bad header");
  in.skip(16);
  const std::uint32_t flags = *in.u32();
  // Size, class id and flags make 24 bytes, so this lands on offset 76, the end of the header.
  if (!in.skip(kHeaderSize - 24))
    return fail("shell link: truncated header");

  ShellLinkFacts facts;
  if (flags & kHasLinkTargetIdList) {
    auto size = in.u16();
    // Unlike the LinkInfo and block sizes, this one does not count its own field.
    if (!size || !in.skip(*size))
      return fail("shell link: truncated id list");
  }
  if (flags & kHasLinkInfo) {
    const std::size_t info_at = in.at();
    auto total = in.u32();
    // 0x1C is seven 32-bit fields, the last of them the suffix offset, so the reads below may be
    // dereferenced without a test.
    if (!total || *total < 0x1C || !Reader(bytes, info_at, bytes.size()).has(*total))
      return fail("shell link: bad LinkInfo size");
    const std::size_t info_end = info_at + *total;
    const std::uint32_t header = *in.u32();
    const std::uint32_t info_flags = *in.u32();
    in.skip(4);
    const std::uint32_t base_at = *in.u32();
    in.skip(8);
    std::optional<std::uint32_t> base_unicode_at;
    // Shorter headers have no Unicode offsets; the ANSI path is used for them.
    if (header >= kLinkInfoHeaderWithUnicode)
      base_unicode_at = in.u32();
    if (info_flags & kVolumeIdAndLocalBasePath) {
      auto target = base_unicode_at ? utf16_at(bytes, info_at + *base_unicode_at, info_end)
                                    : ansi_at(bytes, info_at + base_at, info_end);
      if (!target)
        return fail("shell link: bad local base path");
      facts.target = std::move(*target);
    }
    in = Reader(bytes, info_end, bytes.size());
  }
  const auto read_string = [&](std::u16string& into) -> Result<void> {
    auto count = in.u16();
    if (!count)
      return fail("shell link: truncated string");
    // A string without the Unicode flag takes the same failure as a truncated one.
    auto text = (flags & kIsUnicode) ? in.utf16(*count) : std::nullopt;
    if (!text)
      return fail("shell link: truncated or non-Unicode string");
    into = std::move(*text);
    return success();
  };
  std::u16string ignored;
  // This order is the file order and must stay so: each string starts where the one before it
  // ended, so the unwanted ones are read too.
  for (auto [flag, into] :
       {std::pair{kHasName, &facts.description}, std::pair{kHasRelativePath, &ignored},
        std::pair{kHasWorkingDir, &facts.working_directory}, std::pair{kHasArguments, &ignored},
        std::pair{kHasIconLocation, &facts.icon_path}}) {
    if (!(flags & flag))
      continue;
    auto read = read_string(*into);
    if (!read)
      return fail(read.error());
  }
  for (;;) {
    const std::size_t block_at = in.at();
    auto size = in.u32();
    if (!size)
      return fail("shell link: missing terminal block");
    if (*size < 4)
      break;
    // Sizes 4 to 7 are neither a terminator nor room for a size and a signature, so they are
    // refused.
    if (*size < 8 || !Reader(bytes, block_at, bytes.size()).has(*size))
      return fail("shell link: bad extra data block size");
    if (in.u32() == kPropertyStoreSignature) {
      auto app_id = read_app_id(bytes, block_at + 8, block_at + *size);
      if (!app_id)
        return fail(app_id.error());
      // A block without the id leaves an earlier one in place; if several blocks carry it, the
      // last wins.
      if (*app_id)
        facts.app_id = std::move(**app_id);
    }
    in = Reader(bytes, block_at + *size, bytes.size());
  }
  return facts;
}

}  // namespace tarnwick::packaging
