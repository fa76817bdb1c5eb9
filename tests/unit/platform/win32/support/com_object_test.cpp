// Our COM classes' IUnknown half: it answers for IUnknown and its one interface, and the object
// goes with its last reference.
#include "platform/win32/support/com_object.h"

#include <gtest/gtest.h>

namespace tarnwick::win32 {
namespace {

struct ISample : IUnknown {
  virtual int STDMETHODCALLTYPE value() = 0;
};
constexpr IID kIidSample = {
    0x6B1A8F3E, 0x2C4D, 0x4E5F, {0x9A, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F, 0x50, 0x61}};

class Sample final : public ComObject<Sample, ISample, kIidSample> {
 public:
  explicit Sample(bool& gone) : m_gone(gone) {}
  int STDMETHODCALLTYPE value() override { return 42; }

 private:
  friend class ComObject<Sample, ISample, kIidSample>;
  ~Sample() { m_gone = true; }
  bool& m_gone;
};

TEST(ComObject, AnswersForItsInterfacesAndGoesWithTheLastReference) {
  bool gone = false;
  ISample* sample = new Sample(gone);
  struct Case {
    const char* name;
    const IID* id;
    HRESULT expected;
  };
  for (const Case& c : {Case{"IUnknown", &IID_IUnknown, S_OK}, Case{"its own", &kIidSample, S_OK},
                        Case{"another", &IID_IDispatch, E_NOINTERFACE}}) {
    SCOPED_TRACE(c.name);
    void* answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(sample->QueryInterface(*c.id, &answer), c.expected);
    if (c.expected == S_OK) {
      EXPECT_EQ(answer, static_cast<ISample*>(sample));
      EXPECT_EQ(static_cast<ISample*>(answer)->Release(), 1u);  // the reference the answer took
    } else {
      EXPECT_EQ(answer, nullptr);
    }
  }
  EXPECT_EQ(sample->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(sample->value(), 42);
  EXPECT_EQ(sample->AddRef(), 2u);
  EXPECT_EQ(sample->Release(), 1u);
  EXPECT_FALSE(gone);
  EXPECT_EQ(sample->Release(), 0u);
  EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace tarnwick::win32
