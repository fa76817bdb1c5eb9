// Sockets and flock(): not on Windows, whose builds link these POSIX pieces for threads only.
#if !defined(_WIN32)
#include "platform/posix/posix_instance_claim.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace tarnwick::posix {
namespace {

using shell::InstanceRequest;

// A fresh private folder under the system's temporary folder, gone with the object.
class ClaimFolder {
 public:
  ClaimFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tw-claim-XXXXXX").string();
    m_parent = mkdtemp(pattern.data());
    m_path = m_parent + "/claim";
  }
  ~ClaimFolder() { std::filesystem::remove_all(m_parent); }
  const std::string& path() const { return m_path; }

 private:
  std::string m_parent;
  std::string m_path;
};

// Collects the requests a claim hands over, from its own thread.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<InstanceRequest> requests;

  std::function<void(InstanceRequest)> receiver() {
    return [this](InstanceRequest request) {
      std::lock_guard lock(mutex);
      requests.push_back(request);
      changed.notify_all();
    };
  }
  std::vector<InstanceRequest> wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return requests.size() >= count; });
    return requests;
  }
};

TEST(PosixInstanceClaim, ALaterStartHandsItsRequestToTheHolderAndHoldsNothing) {
  ClaimFolder folder;
  auto first = PosixInstanceClaim::claim(folder.path());
  ASSERT_TRUE(first) << first.error();
  ASSERT_NE(*first, nullptr);
  struct stat info {};
  ASSERT_EQ(stat(folder.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((folder.path() + "/instance.sock").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A request that comes before the holder listens waits for it.
  auto second = PosixInstanceClaim::claim(folder.path());
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(*second, nullptr);
  Received received;
  ASSERT_TRUE((*first)->receive(received.receiver()));
  auto third = PosixInstanceClaim::claim(folder.path(), InstanceRequest::kQuit);
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(*third, nullptr);
  EXPECT_EQ(received.wait_for(2),
            (std::vector<InstanceRequest>{InstanceRequest::kShowMain, InstanceRequest::kQuit}));

  // Let go of: the next start holds it.
  first->reset();
  auto after = PosixInstanceClaim::claim(folder.path());
  ASSERT_TRUE(after) << after.error();
  EXPECT_NE(*after, nullptr);
}

// A holder that was killed leaves its lock file and socket behind; neither blocks a start.
TEST(PosixInstanceClaim, AKilledHoldersLeftoversNeverBlockAStart) {
  ClaimFolder folder;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto claim = PosixInstanceClaim::claim(folder.path());
    const char held = claim && *claim ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    std::_Exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/instance.sock"));

  auto claim = PosixInstanceClaim::claim(folder.path());
  ASSERT_TRUE(claim) << claim.error();
  ASSERT_NE(*claim, nullptr);
  Received received;
  ASSERT_TRUE((*claim)->receive(received.receiver()));
  ASSERT_TRUE(send_instance_request(folder.path(), InstanceRequest::kShowMain));
  EXPECT_EQ(received.wait_for(1), std::vector<InstanceRequest>{InstanceRequest::kShowMain});
}

TEST(PosixInstanceClaim, AFolderOthersCanEnterIsRefused) {
  ClaimFolder folder;
  ASSERT_EQ(mkdir(folder.path().c_str(), 0755), 0);
  auto claim = PosixInstanceClaim::claim(folder.path());
  ASSERT_FALSE(claim);
  EXPECT_EQ(claim.error(), "the folder " + folder.path() + " is not private to this user");
}

}  // namespace
}  // namespace tarnwick::posix

#endif  // !defined(_WIN32)
