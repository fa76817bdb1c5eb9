// The one-copy claim on a POSIX system. The claim is an exclusive flock() on "instance.lock" in a
// folder private to the user; the copy that holds it listens on the Unix socket "instance.sock"
// beside it (mode 0600, in a 0700 folder). A later start that finds the lock taken connects,
// sends one line ("show" or "quit") and waits for "ok". A lock goes with the process that held
// it, however that process ended, so a killed copy never blocks a start; the socket file it left
// is replaced by the next holder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "base/result.h"
#include "shell/instance_request_inbox.h"
#include "shell/platform.h"

namespace tarnwick::posix {

// The claim's folder for this user: "tarnwick" in $XDG_RUNTIME_DIR when that is a private folder
// of the user, else "/tmp/tarnwick-instance-<uid>".
std::string instance_folder();

// The methods: main thread. The requests are read on a thread of the object's own, which calls
// the receiver.
class PosixInstanceClaim : public shell::InstanceClaim {
 public:
  // Claims `folder` (made 0700 when missing; refused when it is not private to the user). When
  // another process holds it, sends it `request` and returns nothing.
  static Result<std::unique_ptr<shell::InstanceClaim>> claim(
      const std::string& folder,
      shell::InstanceRequest request = shell::InstanceRequest::kShowMain);
  ~PosixInstanceClaim() override;
  PosixInstanceClaim(const PosixInstanceClaim&) = delete;
  PosixInstanceClaim& operator=(const PosixInstanceClaim&) = delete;

  // Requests that came before are handed over at once, in order.
  Result<void> receive(std::function<void(shell::InstanceRequest)> receiver) override;

 private:
  PosixInstanceClaim(int lock_fd, int listen_fd, int wake_read, int wake_write,
                     std::string socket_path);
  void serve();

  int m_lock_fd;
  int m_listen_fd;
  int m_wake_read;
  int m_wake_write;
  std::string m_socket_path;
  shell::InstanceRequestInbox m_inbox;
  std::thread m_thread;
};

// Sends `request` to the process that holds the claim of `folder` and waits for its answer.
Result<void> send_instance_request(const std::string& folder, shell::InstanceRequest request);

}  // namespace tarnwick::posix
