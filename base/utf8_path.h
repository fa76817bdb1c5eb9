// Paths travel through the program as UTF-8 text; std::filesystem wants its own encoding (wide
// on Windows). These two convert at the edge. Pure functions; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwick {

// The path that the UTF-8 text names.
std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8 text.
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace tarnwick
