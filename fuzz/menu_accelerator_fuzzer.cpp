// Feeds arbitrary text to the menu accelerator reader. An accepted shortcut must read back to
// itself once normalised; a refused one must say so in a text of its own.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/modules/menu_accelerator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarnwick;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto normalised = shell::normalise_accelerator(text);
  if (normalised) {
    auto again = shell::normalise_accelerator(*normalised);
    if (!again || *again != *normalised)
      __builtin_trap();
  } else if (!normalised.error().starts_with("invalid accelerator")) {
    __builtin_trap();
  }
  return 0;
}
