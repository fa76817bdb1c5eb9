// The relay of the system's requests to end the program: a request made on another thread while
// the event loop is being destroyed, or after, never reaches the destroyed loop. Run under
// AddressSanitizer too, where a request reaching a freed receiver fails the run.
#include "platform/win32/stop_request_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace tarnwick::win32 {
namespace {

// Stands for the event loop: what the relay's receiver touches.
struct Loop {
  int requests = 0;
};

TEST(StopRequestRelay, HandsRequestsOnOnlyWhileAReceiverIsAttached) {
  StopRequestRelay relay;
  EXPECT_FALSE(relay.forward());  // no loop yet

  auto loop = std::make_unique<Loop>();
  ASSERT_TRUE(relay.attach([raw = loop.get()] { ++raw->requests; }));
  EXPECT_FALSE(relay.attach([] { ADD_FAILURE() << "a second receiver got a request"; }));
  EXPECT_TRUE(relay.forward());
  EXPECT_TRUE(relay.forward());
  EXPECT_EQ(loop->requests, 2);

  relay.detach();
  loop.reset();                   // the loop is gone
  EXPECT_FALSE(relay.forward());  // and is not touched

  // A later loop may take the requests.
  Loop next;
  ASSERT_TRUE(relay.attach([&next] { ++next.requests; }));
  EXPECT_TRUE(relay.forward());
  EXPECT_EQ(next.requests, 1);
  relay.detach();
}

// detach() waits for a request being handed on: the loop may go once it returns.
TEST(StopRequestRelay, DetachWaitsForARequestBeingHandedOn) {
  StopRequestRelay relay;
  auto loop = std::make_unique<Loop>();
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  ASSERT_TRUE(relay.attach([&, raw = loop.get(), released] {
    entered.set_value();
    released.wait();
    ++raw->requests;
    finished = true;
  }));
  std::thread system([&] { EXPECT_TRUE(relay.forward()); });
  entered.get_future().wait();  // the request is inside the receiver now
  std::atomic<bool> finished_when_detached{false};
  std::thread owner([&] {
    relay.detach();
    finished_when_detached = finished.load();
    loop.reset();
  });
  release.set_value();
  owner.join();
  system.join();
  EXPECT_TRUE(finished_when_detached);
  EXPECT_FALSE(relay.forward());
}

// Requests made on another thread while the loop goes: each either reaches the loop while it
// exists or touches nothing.
TEST(StopRequestRelay, RequestsRacingTheLoopsEndNeverReachAFreedLoop) {
  for (int round = 0; round < 50; ++round) {
    StopRequestRelay relay;
    auto loop = std::make_unique<Loop>();
    ASSERT_TRUE(relay.attach([raw = loop.get()] { ++raw->requests; }));
    std::atomic<bool> started{false};
    std::thread system([&] {
      started = true;
      for (int i = 0; i < 200; ++i)
        relay.forward();
    });
    while (!started)
      std::this_thread::yield();
    relay.detach();
    loop.reset();
    system.join();
    EXPECT_FALSE(relay.forward());
  }
}

}  // namespace
}  // namespace tarnwick::win32
