// COM apartments of the threads that do COM work for the services, run under Wine: each kind of
// work gets the same apartment whichever ran first, and the calling thread is left as it was.
#include "platform/win32/apartment_thread.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/toast/win32_toast_notifier.h"
#include "platform/win32/win32_launcher.h"
#include "unit/platform/win32/support/apartment_probe.h"

namespace tarnwick::win32 {
namespace {

using probe::apartment_here;
using probe::kNoApartment;

ApartmentThread::Apartment com_apartment(DWORD model, std::atomic<DWORD>* left_on = nullptr) {
  return {[model] { return CoInitializeEx(nullptr, model); },
          [left_on] {
            if (left_on != nullptr)
              *left_on = GetCurrentThreadId();
            CoUninitialize();
          }};
}

TEST(ApartmentThread, TasksRunInTheApartmentOfTheThread) {
  struct Case {
    const char* name;
    DWORD model;
    int expected;
  };
  for (const Case& c : {Case{"single-threaded", COINIT_APARTMENTTHREADED, APTTYPE_STA},
                        Case{"multithreaded", COINIT_MULTITHREADED, APTTYPE_MTA}}) {
    SCOPED_TRACE(c.name);
    // The caller's own apartment, of the other kind, changes nothing.
    std::thread caller([&] {
      const DWORD other =
          c.model == COINIT_MULTITHREADED ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
      ASSERT_EQ(CoInitializeEx(nullptr, other), S_OK);
      std::atomic<DWORD> left_on{0};
      DWORD ran_on = 0;
      {
        ApartmentThread thread(com_apartment(c.model, &left_on));
        for (int i = 0; i < 2; ++i) {
          thread.run([&](HRESULT entered) {
            EXPECT_EQ(entered, S_OK);
            EXPECT_EQ(apartment_here(), c.expected);
            ran_on = GetCurrentThreadId();
          });
        }
      }
      EXPECT_NE(ran_on, GetCurrentThreadId());
      EXPECT_EQ(left_on.load(), ran_on);  // left on its own thread, at the end
      CoUninitialize();
    });
    caller.join();
  }
}

TEST(ApartmentThread, TasksRunInOrderAndATaskOfTheThreadRunsAtOnce) {
  std::vector<int> order;
  {
    ApartmentThread thread(com_apartment(COINIT_MULTITHREADED));
    for (int i = 0; i < 3; ++i) {
      thread.run([&](HRESULT) {
        order.push_back(i);
        thread.run([&](HRESULT) { order.push_back(10 + i); });
      });
    }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 10, 1, 11, 2, 12}));
}

TEST(ApartmentThread, AFailedEntryReachesTheTasksAndIsNotLeft) {
  bool left = false;
  HRESULT seen = S_OK;
  {
    ApartmentThread thread({[] { return E_OUTOFMEMORY; }, [&] { left = true; }});
    thread.run([&](HRESULT entered) { seen = entered; });
  }
  EXPECT_EQ(seen, E_OUTOFMEMORY);
  EXPECT_FALSE(left);
}

// ---- the services' threads -----------------------------------------------------------------

std::atomic<int> g_toast_apartment{kNoApartment};

HRESULT WINAPI record_activate_instance(HSTRING, IInspectable** out) {
  g_toast_apartment = apartment_here();
  *out = nullptr;
  return E_FAIL;
}

HRESULT WINAPI record_get_activation_factory(HSTRING, REFIID, void** out) {
  *out = nullptr;
  return E_FAIL;
}

// A link opened with a program that ends at once (the link is its one argument).
Result<void> open_a_link(Win32Launcher& launcher) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  std::wstring program = std::wstring(system) + L"\\hostname.exe";
  std::string narrow(program.begin(), program.end());
  return launcher.open("https://example.test/apartments", narrow);
}

TEST(ServiceApartments, LinksAndToastsKeepTheirApartmentsWhicheverRunsFirst) {
  for (bool links_first : {true, false}) {
    SCOPED_TRACE(links_first ? "links first" : "toasts first");
    g_toast_apartment = kNoApartment;
    Win32Launcher launcher;
    Win32ToastNotifier notifier({record_get_activation_factory, record_activate_instance});
    // One shared worker thread doing both, in this order.
    std::thread worker([&] {
      auto link = [&] {
        auto opened = open_a_link(launcher);
        EXPECT_TRUE(opened) << opened.error();
      };
      auto toast = [&] {
        shell::ToastRequest request;
        request.app_id = "com.tarnwick.desktop";
        request.document = "<toast/>";
        EXPECT_FALSE(notifier.show(request));  // the fake runtime refuses the document
      };
      if (links_first) {
        link();
        toast();
      } else {
        toast();
        link();
      }
      EXPECT_EQ(g_toast_apartment.load(), APTTYPE_MTA);
      // Neither left an apartment on the worker: it can still choose its own.
      EXPECT_EQ(apartment_here(), kNoApartment);
      EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
      CoUninitialize();
    });
    worker.join();
  }
}

}  // namespace
}  // namespace tarnwick::win32
