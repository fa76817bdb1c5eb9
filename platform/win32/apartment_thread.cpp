#include "platform/win32/apartment_thread.h"

#include <utility>

namespace tarnwick::win32 {

ApartmentThread::ApartmentThread(ApartmentKind kind)
    : ApartmentThread(
          Apartment{[kind] { return enter_apartment(kind); }, [kind] { leave_apartment(kind); }}) {}

ApartmentThread::ApartmentThread(Apartment apartment)
    : m_apartment(std::move(apartment)),
      m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_thread([this] { main(); }) {}

ApartmentThread::~ApartmentThread() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  SetEvent(m_wake);
  m_thread.join();
  CloseHandle(m_wake);
}

void ApartmentThread::run(const std::function<void(HRESULT entered)>& task) {
  if (std::this_thread::get_id() == m_thread.get_id()) {
    task(m_entered);
    return;
  }
  std::mutex done_mutex;
  std::condition_variable done_changed;
  bool done = false;
  {
    std::lock_guard lock(m_mutex);
    m_tasks.push_back([&] {
      task(m_entered);
      std::lock_guard done_lock(done_mutex);
      done = true;
      done_changed.notify_one();
    });
  }
  SetEvent(m_wake);
  std::unique_lock done_lock(done_mutex);
  done_changed.wait(done_lock, [&] { return done; });
}

void ApartmentThread::main() {
  m_entered = m_apartment.enter();
  for (;;) {
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    {
      std::lock_guard lock(m_mutex);
      tasks.swap(m_tasks);
      stopping = m_stopping;
    }
    for (auto& task : tasks)
      task();
    if (stopping && tasks.empty())
      break;
    if (!tasks.empty())
      continue;  // more may have come meanwhile
    // Waits for tasks, dispatching the apartment's window messages meanwhile.
    const DWORD woken =
        MsgWaitForMultipleObjectsEx(1, &m_wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woken == WAIT_OBJECT_0 + 1) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }
  if (SUCCEEDED(m_entered))
    m_apartment.leave();
}

}  // namespace tarnwick::win32
