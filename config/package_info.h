// The package information of the program: its name, version and description as the shell and
// the `app` commands report them.
#pragma once

#include <string>

#include "base/result.h"
#include "base/semver.h"

namespace tarnwick::config {

// Name, version and description of the package. Built once with the application context, then
// read-only; any thread may read it.
struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;
};

// The program's package information. Fails only if the compiled-in version text does not parse.
Result<PackageInfo> make_package_info();

}  // namespace tarnwick::config
