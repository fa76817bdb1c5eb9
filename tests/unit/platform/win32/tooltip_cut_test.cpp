#include "platform/win32/tooltip_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::win32 {
namespace {

TEST(Utf16CutLength, KeepsWholeCharactersOnly) {
  // U+1F4C8 (chart with upwards trend) is the pair D83D DCC8.
  const std::u16string pair = u"\U0001F4C8";
  ASSERT_EQ(pair.size(), 2u);
  struct Case {
    const char* name;
    std::u16string text;
    std::size_t max_units;
    std::size_t expected;
  };
  const Case cases[] = {
      {"short text whole", u"台股", 127, 2},
      {"exactly full", std::u16string(127, u'a'), 127, 127},
      {"plain text cut at the limit", std::u16string(130, u'a'), 127, 127},
      {"pair across the limit dropped whole", std::u16string(126, u'a') + pair + u"b", 127, 126},
      {"pair ending at the limit kept", std::u16string(125, u'a') + pair + u"b", 127, 127},
      {"pair only just after the limit", std::u16string(127, u'a') + pair, 127, 127},
      {"lone high surrogate at the limit cut as any unit",
       std::u16string(126, u'a') + u'\xD83D' + u"bc", 127, 127},
      {"nothing fits", pair, 0, 0},
      {"a pair in a one-unit buffer", pair, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16_cut_length(c.text, c.max_units), c.expected);
  }
}

}  // namespace
}  // namespace tarnwick::win32
