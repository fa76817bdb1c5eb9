// The proof kit's key names, as its checker turns them into virtual keys for SendInput.
#include "packaging/windows/proof/proof_keys.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tarnwick::proof {
namespace {

TEST(ProofKeys, ReloadKeysAndTheirModifiers) {
  const struct {
    std::wstring_view text;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {L"F5", {0x74}},
      {L"ctrl+r", {kVirtualControl, 'R'}},
      {L"ctrl+shift+r", {kVirtualControl, kVirtualShift, 'R'}},
      {L"ctrl+F5", {kVirtualControl, 0x74}},
      {L"alt+F12", {kVirtualAlt, 0x7B}},
      {L"F1", {kVirtualF1}},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(virtual_keys(entry.text), entry.keys)
        << std::string(entry.text.begin(), entry.text.end());
  }
  // The same on narrow text, which the tests of the pages write.
  EXPECT_EQ(virtual_keys(std::string_view("ctrl+shift+r")),
            (std::vector<std::uint16_t>{kVirtualControl, kVirtualShift, 'R'}));
}

TEST(ProofKeys, AnythingElseIsRefusedWhole) {
  for (std::wstring_view text : {L"", L"F0", L"F13", L"F5x", L"Fx", L"ctrl+", L"+r", L"ctrl++r",
                                 L"R", L"control+r", L"nonsense+key", L"ctrl+shift+rr", L"f5"}) {
    EXPECT_TRUE(virtual_keys(text).empty()) << std::string(text.begin(), text.end());
  }
}

}  // namespace
}  // namespace tarnwick::proof
