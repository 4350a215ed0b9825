// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/quoted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/whole_number.h"

namespace lexomar {
namespace {

// A quoted text is always UTF-8 and never holds a control character, whatever was typed.
TEST(QuotedText, ControlsAndBytesThatAreNotUtf8AreEscaped) {
  struct Case {
    std::string text;
    std::size_t limit;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"--colour", 24, "\"--colour\""},
      {"", 24, "\"\""},
      {"a\tb\nc\x1B[2J\x7F", 24, "\"a\\x09b\\x0Ac\\x1B[2J\\x7F\""},
      {"CAF\xC3\x89 \xE2\x82\xAC", 24, "\"CAF\xC3\x89 \xE2\x82\xAC\""},  // É and € as they are
      {"\xC2\x9B"
       "31m",
       24, "\"\\xC2\\x9B31m\""},                    // a C1 control (CSI)
      {"\xFF\xC3", 24, "\"\\xFF\\xC3\""},           // not UTF-8, cut short
      {"\xC0\xAF", 24, "\"\\xC0\\xAF\""},           // an overlong "/"
      {"\xED\xA0\x80", 24, "\"\\xED\\xA0\\x80\""},  // a surrogate
      {"ABCDEF", 3, "\"ABC...\""},
      // The cut counts characters, never halving one.
      {"\xC3\x89\xC3\x89\xC3\x89\xC3\x89", 3, "\"\xC3\x89\xC3\x89\xC3\x89...\""},
      {"\x1B\x1B\x1B\x1B", 2, "\"\\x1B\\x1B...\""},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedForMessage(c.text, c.limit), c.quoted) << c.quoted;
}

TEST(QuotedText, AWholeNumberIsDigitsAloneWithinItsRange) {
  struct Case {
    std::string text;
    std::optional<int> number;
  };
  const std::vector<Case> cases = {
      {"0", 0},
      {"007", 7},
      {"100", 100},
      {"-3", -3},
      {"101", std::nullopt},
      {"-4", std::nullopt},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"0x10", std::nullopt},
      {"99999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseWholeNumber(c.text, -3, 100), c.number) << c.text;
  EXPECT_EQ(ParseWholeNumber<unsigned>("-0"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber<std::uint64_t>("18446744073709551615"),
            std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace lexomar
