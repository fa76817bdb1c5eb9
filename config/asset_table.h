// The table of files embedded into the program and served to its pages.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tarnwick::config {

// Embedded files by path, and the content-security hashes of their scripts and styles. Empty in
// this program: every page comes from the web service. Immutable after creation; any thread.
struct AssetTable {
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> files;
  std::vector<std::string> csp_hashes;

  bool empty() const { return files.empty() && csp_hashes.empty(); }
};

}  // namespace tarnwick::config
