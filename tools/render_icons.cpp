// Writes the product mark as PAM images (RGB_ALPHA) at every size of the icon group:
//   tarnwick_render_icons OUTPUT_DIR
// gives OUTPUT_DIR/16x16.pam ... OUTPUT_DIR/256x256.pam. Convert them to PNG for icons/, e.g.
//   convert 256x256.pam icons/256x256.png
#include <cstdio>
#include <fstream>
#include <string>

#include "config/default_icon.h"

namespace {

constexpr unsigned kSizes[] = {16, 24, 32, 48, 64, 256};

bool write_pam(const std::string& path, unsigned size) {
  const std::vector<std::uint8_t> pixels = tarnwick::config::render_product_mark(size);
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << size << "\nHEIGHT " << size
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  for (unsigned size : kSizes) {
    const std::string path =
        std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".pam";
    if (!write_pam(path, size)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
