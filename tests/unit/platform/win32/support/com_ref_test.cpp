// The one owning COM pointer: every reference it takes is given back exactly once, whatever it
// is copied, moved, reset or filled through.
#include "platform/win32/support/com_ref.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnwick::win32 {
namespace {

// Counts its references; answers for IUnknown only.
struct Counted : IUnknown {
  ULONG references = 1;  // the creator's

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (!IsEqualIID(id, IID_IUnknown)) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST(ComRef, EachWayOfHoldingTakesAndGivesBackItsOwnReference) {
  struct Case {
    const char* name;
    void (*hold)(Counted& object);  // checks the count while it holds the object
  };
  const Case cases[] = {
      {"adopted",
       [](Counted& object) {
         object.AddRef();  // the reference handed over
         auto ref = ComRef<IUnknown>::adopt(&object);
         EXPECT_EQ(object.references, 2u);
       }},
      {"taken",
       [](Counted& object) {
         ComRef<IUnknown> ref(&object);
         EXPECT_EQ(object.references, 2u);
       }},
      {"copied",
       [](Counted& object) {
         ComRef<IUnknown> ref(&object);
         ComRef<IUnknown> copy = ref;
         EXPECT_EQ(object.references, 3u);
         EXPECT_EQ(copy.get(), ref.get());
       }},
      {"moved",
       [](Counted& object) {
         ComRef<IUnknown> ref(&object);
         ComRef<IUnknown> moved = std::move(ref);
         EXPECT_EQ(object.references, 2u);
         EXPECT_FALSE(ref);
         EXPECT_TRUE(moved);
       }},
      {"assigned over",
       [](Counted& object) {
         Counted other;
         ComRef<IUnknown> ref(&other);
         ref = ComRef<IUnknown>(&object);
         EXPECT_EQ(other.references, 1u);
         EXPECT_EQ(object.references, 2u);
       }},
      {"filled through put",
       [](Counted& object) {
         Counted before;
         ComRef<IUnknown> ref(&before);
         IUnknown** slot = ref.put();
         EXPECT_EQ(before.references, 1u);  // the old object is let go first
         object.AddRef();                   // what a callee hands out
         *slot = &object;
         EXPECT_EQ(object.references, 2u);
       }},
      {"filled through put_void",
       [](Counted& object) {
         ComRef<IUnknown> ref;
         ASSERT_EQ(object.QueryInterface(IID_IUnknown, ref.put_void()), S_OK);
         EXPECT_EQ(ref.get(), &object);
         EXPECT_EQ(object.references, 2u);
       }},
      {"reset early",
       [](Counted& object) {
         ComRef<IUnknown> ref(&object);
         ref.reset();
         EXPECT_EQ(object.references, 1u);
         EXPECT_FALSE(ref);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Counted object;
    c.hold(object);
    EXPECT_EQ(object.references, 1u);  // only the creator's is left
  }
}

TEST(ComRef, AQueryAnswersWithTheInterfaceOrNothing) {
  Counted object;
  {
    ComRef<IUnknown> ref(&object);
    ComRef<IUnknown> same = ref.query<IUnknown>(IID_IUnknown);
    EXPECT_EQ(same.get(), &object);
    EXPECT_EQ(object.references, 3u);
    ComRef<IDispatch> none = ref.query<IDispatch>(IID_IDispatch);
    EXPECT_FALSE(none);
    EXPECT_EQ(object.references, 3u);
    EXPECT_FALSE(ComRef<IUnknown>().query<IUnknown>(IID_IUnknown));
  }
  EXPECT_EQ(object.references, 1u);
}

}  // namespace
}  // namespace tarnwick::win32
