// Reading the menu arguments pages pass to the menu and tray commands: the `[rid, kind]` pairs
// that name a menu entry, the fields of an options object and image numbers for icons.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "bridge/service.h"
#include "shell/app_handle.h"
#include "shell/modules/menu_entry.h"

namespace tarnwick::shell {

// The calling web view's entry `rid`, which must be of the kind named by the text `kind`.
// Fails with "unknown menu kind `<kind>`", the resource table's texts, or
// "resource id <rid> is a <found kind>, not a <kind>". Main thread.
Result<std::shared_ptr<MenuEntry>> find_menu_entry(const AppHandle& app,
                                                   const bridge::CommandCall& call, ResourceId rid,
                                                   std::string_view kind);

// The entry named by the arguments `rid` and `kind`. Main thread.
Result<std::shared_ptr<MenuEntry>> read_menu_target(const AppHandle& app,
                                                    const bridge::CommandCall& call);

// The entry named by a `[rid, kind]` pair; `where` names the argument in error texts.
Result<std::shared_ptr<MenuEntry>> read_menu_pair(const AppHandle& app,
                                                  const bridge::CommandCall& call,
                                                  const bridge::Json& pair, std::string_view where);

// `[rid, kind, id]` of an entry.
bridge::Json menu_entry_record(const MenuEntry& entry);

// The pixels of the calling web view's image `rid`. Main thread.
Result<RgbaImage> read_image(const AppHandle& app, const bridge::CommandCall& call, ResourceId rid);

// Fields of an options object (`options` must be an object or null). Absent or null gives
// nullopt; a field of the wrong type fails with the invalid-args text for `key`.
Result<std::optional<std::string>> option_string(const bridge::CommandCall& call,
                                                 const bridge::Json& options, std::string_view key,
                                                 std::string_view field);
Result<std::optional<bool>> option_bool(const bridge::CommandCall& call,
                                        const bridge::Json& options, std::string_view key,
                                        std::string_view field);
Result<std::optional<std::uint32_t>> option_u32(const bridge::CommandCall& call,
                                                const bridge::Json& options, std::string_view key,
                                                std::string_view field);

}  // namespace tarnwick::shell
