// The gtk backend's one-copy claim: the POSIX lock and socket in the user's runtime folder.
#include "platform/posix/posix_instance_claim.h"
#include "shell/platform.h"

namespace tarnwick::shell {

Result<std::unique_ptr<InstanceClaim>> claim_instance() {
  return posix::PosixInstanceClaim::claim(posix::instance_folder());
}

}  // namespace tarnwick::shell
