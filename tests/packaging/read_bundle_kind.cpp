// Prints the bundle kind an executable file records, read with the program's own marker rules:
//   tarnwick_read_bundle_kind <executable>
// prints the kind (deb, rpm, appimage, msi, nsis) or "none" for an unstamped executable. Exit
// status 1 with a message when the file cannot be read or holds no marker or more than one.
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "shell/modules/bundle_marker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tarnwick_read_bundle_kind <executable>\n";
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::cerr << "cannot read " << argv[1] << '\n';
    return 1;
  }
  const std::string prefix = tarnwick::shell::bundle_marker_prefix();
  int markers = 0;
  std::optional<std::string> kind;
  for (std::size_t at = bytes.find(prefix); at != std::string::npos;
       at = bytes.find(prefix, at + 1)) {
    ++markers;
    kind = tarnwick::shell::bundle_kind_from_field(
        std::string_view(bytes).substr(at + prefix.size(), tarnwick::shell::kBundleKindFieldSize));
  }
  if (markers != 1) {
    std::cerr << argv[1] << ": " << markers << " bundle markers\n";
    return 1;
  }
  std::cout << kind.value_or("none") << '\n';
  return 0;
}
