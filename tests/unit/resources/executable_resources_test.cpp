// Reads the resources of a built executable back (the file named by TARNWICK_RESOURCE_EXE) and
// compares them with what the program must carry: the version block, the icon group and its six
// PNG images, and the manifest, all under language 1033 and nothing else. Windows only.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr WORD kUsEnglish = 1033;

// Binary mode keeps line-end bytes as they are. A file that cannot be opened gives an empty
// result, which then fails the comparison with the image.
Bytes read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::wstring widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());  // ASCII paths and keys only
}

// Other characters become a question mark instead of vanishing, so an unexpected one still shows
// up in a comparison.
std::string narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Reads the low byte first. Nothing checks the bounds: offset + 1 must lie inside the data.
std::uint16_t word_at(std::span<const std::uint8_t> data, std::size_t offset) {
  return static_cast<std::uint16_t>(data[offset] | (data[offset + 1] << 8));
}

// The high word is widened before the shift, since a 16-bit value would be promoted to a signed
// int and could overflow. The bytes BD 04 EF FE give 0xFEEF04BD.
std::uint32_t dword_at(std::span<const std::uint8_t> data, std::size_t offset) {
  return word_at(data, offset) | (std::uint32_t{word_at(data, offset + 2)} << 16);
}

// The executable's resources, loaded as data (nothing of it runs).
class ResourceFile {
 public:
  explicit ResourceFile(const std::string& path)
      : m_module(LoadLibraryExW(widen(path).c_str(), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceFile() {
    if (m_module != nullptr)
      FreeLibrary(m_module);
  }
  // The object owns the module handle, and a copy would free it a second time.
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;

  // Must be true before the resources are read: Windows takes a null module to mean the running
  // program, so the test would inspect itself.
  bool loaded() const { return m_module != nullptr; }

  // Type -> id -> languages; names that are texts show as -1.
  std::map<int, std::map<int, std::set<WORD>>> inventory() const {
    // Filled by three nested enumerations, types, names, then languages. The callbacks are plain
    // function pointers and cannot capture, so each level receives the address of its container
    // through the context argument.
    std::map<int, std::map<int, std::set<WORD>>> found;
    EnumResourceTypesW(
        m_module,
        [](HMODULE module, LPWSTR type, LONG_PTR context) -> BOOL {
          auto& by_type = *reinterpret_cast<std::map<int, std::map<int, std::set<WORD>>>*>(context);
          // A numeric id travels in the pointer value itself and is cast back, not dereferenced.
          // All text names share the key -1.
          const int type_id = IS_INTRESOURCE(type) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(type)) : -1;
          // The entry is created here even if no names follow, and its address stays valid because
          // map nodes do not move.
          auto* names = &by_type[type_id];
          EnumResourceNamesW(
              module, type,
              [](HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR context) -> BOOL {
                auto& by_name = *reinterpret_cast<std::map<int, std::set<WORD>>*>(context);
                const int name_id =
                    IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1;
                auto* languages = &by_name[name_id];
                EnumResourceLanguagesW(
                    module, type, name,
                    [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR context) -> BOOL {
                      reinterpret_cast<std::set<WORD>*>(context)->insert(language);
                      // TRUE asks for the next item; FALSE would end the enumeration early and
                      // leave the inventory short.
                      return TRUE;
                    },
                    reinterpret_cast<LONG_PTR>(languages));
                return TRUE;
              },
              reinterpret_cast<LONG_PTR>(names));
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&found));
    return found;
  }

  // Returns a copy that outlives the module. A resource that is not found gives an empty result,
  // so callers check the size before they index.
  Bytes data(int type, int id) const {
    HRSRC found = FindResourceExW(m_module, MAKEINTRESOURCEW(type), MAKEINTRESOURCEW(id), kUsEnglish);
    if (found == nullptr)
      return {};
    HGLOBAL loaded = LoadResource(m_module, found);
    const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
    // The size comes from the handle that was found, as the locked pointer carries no length.
    return bytes == nullptr ? Bytes() : Bytes(bytes, bytes + SizeofResource(m_module, found));
  }

 private:
  HMODULE m_module;
};

// An unset variable becomes an empty text, because a string cannot be built from null. SetUp turns
// that into a readable failure.
std::string resource_exe() {
  const char* path = std::getenv("TARNWICK_RESOURCE_EXE");
  return path != nullptr ? path : "";
}

// One node of a version block: length, value length, type, key, value, children (all 32-bit
// aligned).
struct VersionNode {
  std::u16string key;
  // 1 marks a text value, whose length is counted in 16-bit units; otherwise the length is in
  // bytes.
  std::uint16_t type = 0;
  Bytes value;
  std::vector<VersionNode> children;
};

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t align4(std::size_t offset) {
  return (offset + 3) & ~std::size_t{3};
}

// Offsets are relative to the node, so padding comes out right only if the node itself starts on a
// 32-bit boundary. The root does at 0, and children are cut at aligned offsets. The lengths in the
// data are used without a check against the span.
VersionNode parse_version_node(std::span<const std::uint8_t> data) {
  VersionNode node;
  const std::size_t length = word_at(data, 0);
  const std::size_t value_length = word_at(data, 2);
  node.type = word_at(data, 4);
  std::size_t offset = 6;
  while (word_at(data, offset) != 0) {
    node.key += static_cast<char16_t>(word_at(data, offset));
    offset += 2;
  }
  // Steps over the key's terminator and the padding. For "VS_VERSION_INFO" the key ends at 6 + 30
  // = 36, the terminator at 38, and the value starts at 40.
  offset = align4(offset + 2);
  const std::size_t value_bytes = node.type == 1 ? value_length * 2 : value_length;
  node.value.assign(data.begin() + offset, data.begin() + offset + value_bytes);
  offset = align4(offset + value_bytes);
  // Another child needs at least its six header bytes within this node's length; anything shorter
  // is the end.
  while (offset + 6 <= length) {
    const std::size_t child_length = word_at(data, offset);
    // A zero length would not move the offset forward.
    if (child_length == 0)
      break;
    // The child sees only its own bytes, so its offsets start at 0 again.
    node.children.push_back(parse_version_node(data.subspan(offset, child_length)));
    offset = align4(offset + child_length);
  }
  return node;
}

std::string text_value(const VersionNode& node) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < node.value.size(); i += 2)
    text += static_cast<char16_t>(word_at(node.value, i));
  // The stored length may include the terminator, which would otherwise make the text differ from
  // the expected one.
  while (!text.empty() && text.back() == u'\0')
    text.pop_back();
  return narrow(text);
}

class ExecutableResources : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test reads from a module that did
  // not load.
  void SetUp() override {
    ASSERT_FALSE(resource_exe().empty()) << "TARNWICK_RESOURCE_EXE names no executable";
    ASSERT_TRUE(m_file.loaded()) << "cannot load " << resource_exe();
  }
  // Built anew for each test and before SetUp. With the variable unset it tries an empty path, and
  // SetUp then names the missing variable first.
  ResourceFile m_file{resource_exe()};
};

TEST_F(ExecutableResources, HoldExactlyTheVersionIconsGroupAndManifestInUsEnglish) {
  const std::set<WORD> english = {kUsEnglish};
  // Keyed by Win32 resource type: 3 icon images, 14 icon group, 16 version, 24 manifest. The whole
  // map is compared, so an additional type, id or language fails as well as a missing one.
  const std::map<int, std::map<int, std::set<WORD>>> expected = {
      {3, {{1, english}, {2, english}, {3, english}, {4, english}, {5, english}, {6, english}}},
      {14, {{32512, english}}},
      {16, {{1, english}}},
      {24, {{1, english}}},
  };
  EXPECT_EQ(m_file.inventory(), expected);
}

TEST_F(ExecutableResources, VersionBlockMatchesTheProjectVersion) {
  const Bytes block = m_file.data(16, 1);
  // The root's header, key and padding take 40 bytes and its fixed value 52, which makes 92.
  ASSERT_GE(block.size(), 92u);
  const VersionNode root = parse_version_node(block);
  EXPECT_EQ(narrow(root.key), "VS_VERSION_INFO");
  // Fatal, because the loop below reads 13 fields of four bytes, exactly 52.
  ASSERT_EQ(root.value.size(), 52u);
  // Each version is two fields, high half first, with two 16-bit numbers in each: 0x00000001 is
  // 0.1 and 0x00010000 is 1.0.
  const std::vector<std::uint32_t> expected_fixed = {
      0xFEEF04BD,  // signature
      0x00010000,  // structure version
      0x00000001, 0x00010000,  // file version 0.1.1.0
      0x00000001, 0x00010000,  // product version 0.1.1.0
      0x3F,        // flags mask
      0,           // flags
      0x40004,     // operating system
      1,           // file type: application
      0,           // subtype
      0, 0,        // date
  };
  for (std::size_t i = 0; i < expected_fixed.size(); ++i)
    EXPECT_EQ(dword_at(root.value, i * 4), expected_fixed[i]) << "fixed field " << i;

  ASSERT_EQ(root.children.size(), 2u);
  const VersionNode& strings = root.children[0];
  EXPECT_EQ(narrow(strings.key), "StringFileInfo");
  ASSERT_EQ(strings.children.size(), 1u);
  const VersionNode& table = strings.children[0];
  // Language 0000 followed by code page 04b0 in hex. It must agree with the Translation value
  // below, and differs from the language 1033 under which the resource is filed.
  EXPECT_EQ(narrow(table.key), "000004b0");
  std::map<std::string, std::string> values;
  for (const VersionNode& entry : table.children)
    values[narrow(entry.key)] = text_value(entry);
  const std::map<std::string, std::string> expected_values = {
      {"CompanyName", "tarnwick"},   {"FileDescription", "Tarnwick"}, {"FileVersion", "0.1.1"},
      {"ProductName", "Tarnwick"},   {"ProductVersion", "0.1.1"},
  };
  EXPECT_EQ(values, expected_values);
  // The map merges repeated keys, so only this count reveals a duplicate entry.
  EXPECT_EQ(table.children.size(), 5u);

  const VersionNode& variables = root.children[1];
  EXPECT_EQ(narrow(variables.key), "VarFileInfo");
  ASSERT_EQ(variables.children.size(), 1u);
  EXPECT_EQ(narrow(variables.children[0].key), "Translation");
  // The same language and code page as the table's key, now as two little-endian words: 0x0000 and
  // 0x04B0.
  EXPECT_EQ(variables.children[0].value, (Bytes{0x00, 0x00, 0xB0, 0x04}));
}

TEST_F(ExecutableResources, IconGroupListsTheSixPngImagesInOrder) {
  const Bytes group = m_file.data(14, 32512);
  // A header of 6 bytes and 14 for each of six images, 90 in all. Fatal, since the entries are
  // indexed below.
  ASSERT_EQ(group.size(), 6u + 6 * 14);
  EXPECT_EQ(word_at(group, 0), 0);  // reserved
  EXPECT_EQ(word_at(group, 2), 1);  // icon
  EXPECT_EQ(word_at(group, 4), 6);  // count
  // The position fixes the resource id: the image at index i has id i + 1. The order is deliberate
  // data, not sorted by size.
  const int sizes[] = {32, 16, 24, 48, 64, 256};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("image " + std::to_string(i + 1));
    // The third image, i = 2, starts at 6 + 28 = 34.
    const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
    const int size = sizes[i];
    EXPECT_EQ(group[entry], size % 256);      // width, 256 written as 0
    EXPECT_EQ(group[entry + 1], size % 256);  // height
    EXPECT_EQ(group[entry + 2], 0);           // colour count
    EXPECT_EQ(group[entry + 3], 0);           // reserved
    EXPECT_EQ(word_at(group, entry + 4), 1);  // planes
    EXPECT_EQ(word_at(group, entry + 6), 32);  // bits per pixel
    EXPECT_EQ(word_at(group, entry + 12), i + 1);  // resource id

    const Bytes image = m_file.data(3, i + 1);
    // The group repeats each image's byte count, which must match the resource it points to.
    EXPECT_EQ(dword_at(group, entry + 8), image.size());
    const std::string file =
        std::string(TARNWICK_ICONS_DIR) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
    // The embedded image must equal the icon file byte for byte, so changing an icon requires
    // rebuilding the executable.
    EXPECT_EQ(image, read_file(file)) << file;
    // A PNG whose header says size x size, 8-bit samples, RGBA.
    ASSERT_GE(image.size(), 26u);
    EXPECT_EQ(std::memcmp(image.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    // PNG stores its numbers high byte first, unlike the group above. The top byte is widened
    // before the shift by 24, which could overflow a signed int.
    const auto big_endian = [&](std::size_t at) {
      return (std::uint32_t{image[at]} << 24) | (image[at + 1] << 16) | (image[at + 2] << 8) |
             image[at + 3];
    };
    // Width follows the 8-byte signature and the first chunk's length and type, 4 bytes each;
    // height is the next four bytes.
    EXPECT_EQ(big_endian(16), static_cast<std::uint32_t>(size));
    EXPECT_EQ(big_endian(20), static_cast<std::uint32_t>(size));
    EXPECT_EQ(image[24], 8);  // bit depth
    EXPECT_EQ(image[25], 6);  // colour type: RGBA
  }
}

TEST_F(ExecutableResources, ManifestOnlyDependsOnCommonControls6) {
  const Bytes manifest = m_file.data(24, 1);
  const std::string text(manifest.begin(), manifest.end());
  EXPECT_NE(text.find(R"(manifestVersion="1.0")"), std::string::npos) << text;
  const std::string identity =
      R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0")";
  // Folds each run of blanks and line breaks into one space, so "a \n  b" becomes "a b" and the
  // manifest's layout does not matter. The order of the attributes still does.
  const auto normalised = [](std::string value) {
    std::string out;
    bool blank = false;
    for (char c : value) {
      const bool is_blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (is_blank && !blank)
        out += ' ';
      if (!is_blank)
        out += c;
      blank = is_blank;
    }
    return out;
  };
  const std::string flat = normalised(text);
  EXPECT_NE(flat.find(identity + R"( processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>)"),
            std::string::npos)
      << flat;
  // One dependency, and none of the declarations the program must not make.
  EXPECT_EQ(flat.find("<dependency>"), flat.rfind("<dependency>"));
  // Searched as plain text anywhere in the manifest, so even a comment containing one of these
  // words fails the test.
  for (const char* absent : {"requestedExecutionLevel", "trustInfo", "dpiAware", "dpiAwareness",
                             "supportedOS", "longPathAware", "compatibility", "application"}) {
    EXPECT_EQ(flat.find(absent), std::string::npos) << absent;
  }
}

}  // namespace
