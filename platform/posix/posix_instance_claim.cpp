// Sockets and flock(): not on Windows, whose builds link these POSIX pieces for threads only.
#if !defined(_WIN32)
#include "platform/posix/posix_instance_claim.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace tarnwick::posix {
namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.sock";
// How long a later start waits for the running copy: to start listening (it may be starting
// itself) and to answer.
constexpr auto kWaitForRunningCopy = std::chrono::seconds(10);
constexpr int kAnswerMilliseconds = 10'000;
constexpr int kReadMilliseconds = 2'000;

std::string error_text(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool is_private(const std::string& folder) {
  struct stat info {};
  return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::optional<sockaddr_un> socket_address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path))
    return std::nullopt;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

const char* request_word(shell::InstanceRequest request) {
  return request == shell::InstanceRequest::kQuit ? "quit\n" : "show\n";
}

// Reads one line (without its end) within `milliseconds`; nothing on a timeout or an error.
std::optional<std::string> read_line(int fd, int milliseconds) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (line.size() < 64) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd entry{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
      return std::nullopt;
    char c = 0;
    const ssize_t got = ::read(fd, &c, 1);
    if (got <= 0)
      return std::nullopt;
    if (c == '\n')
      return line;
    line.push_back(c);
  }
  return std::nullopt;
}

bool write_all(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t wrote = ::send(fd, text, left, MSG_NOSIGNAL);
    if (wrote <= 0)
      return false;
    text += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string instance_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && is_private(runtime))
    return std::string(runtime) + "/tarnwick";
  return "/tmp/tarnwick-instance-" + std::to_string(geteuid());
}

Result<void> send_instance_request(const std::string& folder, shell::InstanceRequest request) {
  const std::string path = folder + "/" + kSocketName;
  auto address = socket_address(path);
  if (!address)
    return fail("the path " + path + " is too long for a socket");
  const auto deadline = std::chrono::steady_clock::now() + kWaitForRunningCopy;
  while (true) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return fail(error_text("cannot make a socket"));
    if (connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) == 0) {
      const bool sent = write_all(fd, request_word(request));
      const auto answer = sent ? read_line(fd, kAnswerMilliseconds) : std::nullopt;
      ::close(fd);
      if (answer == "ok")
        return success();
      return fail("the running copy did not answer on " + path);
    }
    const int reason = errno;
    ::close(fd);
    // Not listening yet: the running copy is between taking the lock and opening its socket.
    if ((reason != ECONNREFUSED && reason != ENOENT) ||
        std::chrono::steady_clock::now() >= deadline) {
      errno = reason;
      return fail(error_text("cannot reach the running copy on " + path));
    }
    usleep(50'000);
  }
}

Result<std::unique_ptr<shell::InstanceClaim>> PosixInstanceClaim::claim(
    const std::string& folder, shell::InstanceRequest request) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return fail(error_text("cannot make the folder " + folder));
  if (!is_private(folder))
    return fail("the folder " + folder + " is not private to this user");

  const std::string lock_path = folder + "/" + kLockName;
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0)
    return fail(error_text("cannot open " + lock_path));
  if (flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const int reason = errno;
    ::close(lock_fd);
    if (reason != EWOULDBLOCK) {
      errno = reason;
      return fail(error_text("cannot lock " + lock_path));
    }
    auto sent = send_instance_request(folder, request);
    if (!sent)
      return sent.take_error();
    return std::unique_ptr<shell::InstanceClaim>();
  }

  // Ours now; a socket file left there is a killed copy's.
  const std::string socket_path = folder + "/" + kSocketName;
  auto address = socket_address(socket_path);
  if (!address) {
    ::close(lock_fd);
    return fail("the path " + socket_path + " is too long for a socket");
  }
  ::unlink(socket_path.c_str());
  const int listen_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const mode_t old_mask = umask(0177);
  const bool bound = listen_fd >= 0 && bind(listen_fd, reinterpret_cast<const sockaddr*>(&*address),
                                            sizeof(*address)) == 0;
  umask(old_mask);
  int wake[2] = {-1, -1};
  if (!bound || listen(listen_fd, 8) != 0 || pipe2(wake, O_CLOEXEC) != 0) {
    const std::string text = error_text("cannot listen on " + socket_path);
    if (listen_fd >= 0)
      ::close(listen_fd);
    ::close(lock_fd);
    return fail(text);
  }
  std::unique_ptr<PosixInstanceClaim> claim(
      new PosixInstanceClaim(lock_fd, listen_fd, wake[0], wake[1], socket_path));
  claim->m_thread = std::thread([raw = claim.get()] { raw->serve(); });
  return std::unique_ptr<shell::InstanceClaim>(std::move(claim));
}

PosixInstanceClaim::PosixInstanceClaim(int lock_fd, int listen_fd, int wake_read, int wake_write,
                                       std::string socket_path)
    : m_lock_fd(lock_fd),
      m_listen_fd(listen_fd),
      m_wake_read(wake_read),
      m_wake_write(wake_write),
      m_socket_path(std::move(socket_path)) {}

PosixInstanceClaim::~PosixInstanceClaim() {
  const char stop = 0;
  (void)!::write(m_wake_write, &stop, 1);
  if (m_thread.joinable())
    m_thread.join();
  ::unlink(m_socket_path.c_str());  // while the lock is still ours
  ::close(m_listen_fd);
  ::close(m_wake_read);
  ::close(m_wake_write);
  ::close(m_lock_fd);
}

Result<void> PosixInstanceClaim::receive(std::function<void(shell::InstanceRequest)> receiver) {
  return m_inbox.receive(std::move(receiver));
}

void PosixInstanceClaim::serve() {
  while (true) {
    pollfd entries[2] = {{m_listen_fd, POLLIN, 0}, {m_wake_read, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return;
    }
    if (entries[1].revents != 0)
      return;
    const int fd = accept4(m_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
      continue;
    const auto line = read_line(fd, kReadMilliseconds);
    if (line == "show" || line == "quit") {
      write_all(fd, "ok\n");
      m_inbox.deliver(*line == "quit" ? shell::InstanceRequest::kQuit
                                      : shell::InstanceRequest::kShowMain);
    }
    ::close(fd);
  }
}

}  // namespace tarnwick::posix

#endif  // !defined(_WIN32)
