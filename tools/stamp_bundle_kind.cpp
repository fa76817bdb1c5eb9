// Records the installer kind in a built executable: the packaging step runs
//   tarnwick_stamp_bundle_kind <executable> <kind>
// before it packs the executable, with kind one of deb, rpm, appimage, msi, nsis. The `app`
// module's bundle_type command then answers that kind. Exit status 0 on success, 1 with a
// message on standard error otherwise.
#include <iostream>
#include <string>

#include "shell/modules/bundle_marker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tarnwick_stamp_bundle_kind <executable> <deb|rpm|appimage|msi|nsis>\n";
    return 1;
  }
  auto stamped = tarnwick::shell::stamp_bundle_kind_file(argv[1], argv[2]);
  if (!stamped) {
    std::cerr << "tarnwick_stamp_bundle_kind: " << argv[1] << ": " << stamped.error() << '\n';
    return 1;
  }
  return 0;
}
