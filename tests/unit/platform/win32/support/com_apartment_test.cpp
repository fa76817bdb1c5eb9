// The apartments the program's threads enter, run under Wine: each kind is the apartment asked
// for, is left again on its own thread, and leaves alone a thread that already has another.
#include "platform/win32/support/com_apartment.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <thread>

#include "unit/platform/win32/support/apartment_probe.h"

namespace tarnwick::win32 {
namespace {

using probe::apartment_here;
using probe::kNoApartment;

struct KindCase {
  const char* name;
  ApartmentKind kind;
  int apartment;
  ApartmentKind other;  // a kind whose apartment is not this one
};

const KindCase kKinds[] = {
    {"single-threaded", ApartmentKind::kSingleThreaded, APTTYPE_STA, ApartmentKind::kMultithreaded},
    {"multithreaded", ApartmentKind::kMultithreaded, APTTYPE_MTA, ApartmentKind::kSingleThreaded},
    {"Windows Runtime", ApartmentKind::kRuntime, APTTYPE_MTA, ApartmentKind::kSingleThreaded},
};

TEST(ApartmentScope, EntersTheApartmentOfItsKindAndLeavesIt) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    std::thread([&] {
      {
        ApartmentScope scope(c.kind);
        EXPECT_EQ(scope.entered(), S_OK);
        EXPECT_TRUE(scope.usable());
        EXPECT_EQ(apartment_here(), c.apartment);
        {
          ApartmentScope again(c.kind);  // the same kind once more: counted, left in turn
          EXPECT_EQ(again.entered(), S_FALSE);
        }
        EXPECT_EQ(apartment_here(), c.apartment);
      }
      EXPECT_EQ(apartment_here(), kNoApartment);
    }).join();
  }
}

TEST(ApartmentScope, AThreadInAnotherApartmentKeepsIt) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    std::thread([&] {
      ASSERT_TRUE(SUCCEEDED(enter_apartment(c.other)));
      const int before = apartment_here();
      {
        ApartmentScope scope(c.kind);
        EXPECT_EQ(scope.entered(), RPC_E_CHANGED_MODE);
        EXPECT_TRUE(scope.usable());  // COM works there all the same
      }
      EXPECT_EQ(apartment_here(), before);  // nothing was left that this scope did not enter
      leave_apartment(c.other);
      EXPECT_EQ(apartment_here(), kNoApartment);
    }).join();
  }
}

}  // namespace
}  // namespace tarnwick::win32
