// The bytes of a Windows shortcut (.lnk, the Shell Link Binary File Format) that starts a program
// and carries an application user model id. Windows shows toasts of an unpackaged program only
// when a Start-menu shortcut names the program's application id; the shell's own link object
// sets that id through its property store, which not every implementation of the shell keeps
// (Wine's drops it), so the installer writes the file itself from here.
//
// The link holds: the header (show normal, the target's attributes "normal file"), a LinkInfo
// with the target as a local path (ANSI and Unicode forms), the description, working folder and
// icon location as Unicode strings, and a property-store block with System.AppUserModel.ID.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"

namespace tarnwick::packaging {

// System.AppUserModel.ID: format {9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}, property id 5.
inline constexpr std::uint8_t kAppUserModelFormat[16] = {
    0x55, 0x28, 0x4C, 0x9F, 0x79, 0x9F, 0x39, 0x4B, 0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3};
inline constexpr std::uint32_t kAppUserModelIdProperty = 5;

struct ShellLinkAttributes {
  std::u16string target;             // absolute local path, "C:\...\tarnwick.exe"
  std::u16string working_directory;  // empty for none
  std::u16string description;        // empty for none
  std::u16string icon_path;          // empty for none; icon index 0
  std::u16string app_id;             // empty for none
};

// The link file's bytes. Fails on a target that is not an absolute drive path or on a text
// longer than a link string may be (65535 UTF-16 units) or holding a NUL.
Result<std::vector<std::uint8_t>> build_shell_link(const ShellLinkAttributes& attributes);

// What a link file carries, read back from its bytes (the parts build_shell_link writes).
struct ShellLinkFacts {
  std::u16string target;  // LinkInfo's Unicode local base path, or the ANSI one
  std::u16string working_directory;
  std::u16string description;
  std::u16string icon_path;
  std::u16string app_id;  // System.AppUserModel.ID from the property-store block
};

// Reads a link file; fails with what is wrong when the bytes are not a well-formed link.
Result<ShellLinkFacts> read_shell_link(const std::vector<std::uint8_t>& bytes);

}  // namespace tarnwick::packaging
