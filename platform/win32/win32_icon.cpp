#include "platform/win32/win32_icon.h"

#include <span>
#include <string>
#include <vector>

#include "base/png_decoder.h"
#include "platform/win32/icon_images.h"
#include "platform/win32/support/error_text.h"

namespace tarnwick::win32 {

IconHandle& IconHandle::operator=(IconHandle&& other) noexcept {
  // Without this test a self-move would destroy the icon and lose it.
  if (this != &other) {
    reset();
    m_icon = other.m_icon;
    other.m_icon = nullptr;
  }
  return *this;
}

void IconHandle::reset() {
  if (m_icon != nullptr)
    DestroyIcon(m_icon);
  m_icon = nullptr;
}

Result<IconHandle> icon_from_rgba(const shell::RgbaImage& image) {
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (pixels == 0 || image.rgba.size() != pixels * 4)
    return fail("invalid icon image");
  // CreateIcon wants BGRA rows top first and an AND mask (all zero: the alpha decides).
  std::vector<std::uint8_t> bgra(image.rgba.size());
  for (std::size_t i = 0; i < pixels; ++i) {
    bgra[i * 4 + 0] = image.rgba[i * 4 + 2];
    bgra[i * 4 + 1] = image.rgba[i * 4 + 1];
    bgra[i * 4 + 2] = image.rgba[i * 4 + 0];
    bgra[i * 4 + 3] = image.rgba[i * 4 + 3];
  }
  const std::size_t mask_row = ((image.width + 31) / 32) * 4;
  std::vector<std::uint8_t> and_mask(mask_row * image.height, 0);
  HICON icon = CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(image.width),
                          static_cast<int>(image.height), 1, 32, and_mask.data(), bgra.data());
  if (icon == nullptr)
    return fail("cannot create the icon: " + last_error_text());
  return IconHandle(icon);
}

namespace {

constexpr WORD kProgramIconGroup = 32512;

// One entry of an icon group resource (GRPICONDIRENTRY): 14 bytes, packed.
struct GroupEntry {
  std::uint32_t side;  // 0 in the resource means 256
  WORD id;
};

Result<std::vector<GroupEntry>> read_icon_group(HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kProgramIconGroup), RT_GROUP_ICON);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes =
      loaded != nullptr ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr)
    return fail("the executable has no program icon");
  const DWORD size = SizeofResource(module, found);
  constexpr DWORD kHeader = 6;
  constexpr DWORD kEntry = 14;
  const DWORD count = size >= kHeader ? bytes[4] | (bytes[5] << 8) : 0;
  if (count == 0 || size < kHeader + count * kEntry)
    return fail("the executable's program icon is damaged");
  std::vector<GroupEntry> entries;
  for (DWORD i = 0; i < count; ++i) {
    const std::uint8_t* entry = bytes + kHeader + i * kEntry;
    entries.push_back(
        {entry[0] == 0 ? 256u : entry[0], static_cast<WORD>(entry[12] | (entry[13] << 8))});
  }
  return entries;
}

}  // namespace

Result<shell::RgbaImage> executable_icon_image(std::uint32_t side) {
  HMODULE module = GetModuleHandleW(nullptr);
  auto entries = read_icon_group(module);
  if (!entries)
    return entries.take_error();
  std::vector<std::uint32_t> sides;
  for (const GroupEntry& entry : *entries)
    sides.push_back(entry.side);
  const GroupEntry& chosen = (*entries)[best_icon_image(sides, side)];
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(chosen.id), RT_ICON);
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const auto* bytes =
      loaded != nullptr ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr)
    return fail("the executable's icon image " + std::to_string(chosen.id) + " is missing");
  // The images are stored as PNG files.
  auto decoded = decode_png(std::span<const std::uint8_t>(bytes, SizeofResource(module, found)),
                            [](std::uint32_t, std::uint32_t) { return success(); });
  if (!decoded)
    return fail("the executable's icon image " + std::to_string(chosen.id) +
                " cannot be read: " + decoded.error());
  shell::RgbaImage image{std::move(decoded->rgba), decoded->width, decoded->height};
  return scaled_square(image, side);
}

}  // namespace tarnwick::win32
