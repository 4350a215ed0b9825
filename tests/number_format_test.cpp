// SPDX-License-Identifier: GPL-3.0-or-later
// Printed numbers and number text: a sign place (a blank, or "-"), the digits, and for the
// printed form one trailing blank. The drill's numbers are single-precision reals; whole ones
// show without a point.
#include "console/number_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "console/line_fields.h"

namespace lexomar {
namespace {

struct NumberCase {
  float value = 0;
  std::string text;
};

TEST(NumberFormat, WholeAndShortNumbers) {
  const std::vector<NumberCase> cases = {
      {0, " 0"},
      {5, " 5"},
      {-1, "-1"},
      {96, " 96"},
      {12345, " 12345"},
      {-1000, "-1000"},
      {20000, " 20000"},
      {7000, " 7000"},
      {9999999, " 9999999"},
      {-9999999, "-9999999"},
      {1.5f, " 1.5"},
      {-2.5f, "-2.5"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(NumberText(c.value), c.text) << "value " << c.value;
    EXPECT_EQ(PrintedNumber(c.value), c.text + " ") << "value " << c.value;
  }
}

// A negative zero (what -1 * 0 or a rounding of -0.4 gives) is zero: the sign place is blank and
// the digit is 0, as for any other zero.
TEST(NumberFormat, NegativeZeroIsZero) {
  EXPECT_EQ(NumberText(-0.0f), " 0");
  EXPECT_EQ(PrintedNumber(-0.0f), " 0 ");
}

// Past seven digits single precision no longer holds every whole number; whatever form the text
// takes there, it keeps the sign place, has no blanks inside, and reads back as the same number
// to single precision.
TEST(NumberFormat, LargeValuesKeepTheFormAndTheirValue) {
  for (const float value : {1e7f, 16777216.0f, 123456789.0f, -1e10f, 3e20f, FLT_MAX, -FLT_MAX}) {
    const std::string text = NumberText(value);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], value < 0 ? '-' : ' ') << text;
    EXPECT_EQ(text.find(' ', 1), std::string::npos) << text;
    const float back = NumberField(text);
    EXPECT_TRUE(std::isfinite(back)) << text;
    EXPECT_NEAR(back / value, 1.0f, 1e-6f) << text;
    EXPECT_EQ(PrintedNumber(value), text + " ");
  }
}

}  // namespace
}  // namespace lexomar
