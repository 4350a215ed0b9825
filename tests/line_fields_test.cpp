// SPDX-License-Identifier: GPL-3.0-or-later
// What line input makes of a typed line: the first text field, or the leading number.
#include "console/line_fields.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace lexomar {
namespace {

struct TextFieldCase {
  std::string line;
  std::string field;
};

TEST(LineFields, TextField) {
  const std::vector<TextFieldCase> cases = {
      {"KOLPEN.03", "KOLPEN.03"},
      {"   OPA", "OPA"},
      {"\t\tOPA", "OPA"},
      {" \t \nOPA", "OPA"},
      {"ABC,DEF", "ABC"},
      {"AB  ,X", "AB  "},
      {"ABC   ", "ABC   "},
      {"A B C", "A B C"},
      {",ABC", ""},
      {"", ""},
      {"     ", ""},
      {"\"A,B\"", "A,B"},
      {"  \"X, Y\" AND", "X, Y"},
      {"\"OPEN", "OPEN"},
      {"A\"B,C", "A\"B"},
      {"3,X", "3"},
  };
  for (const TextFieldCase& c : cases) {
    EXPECT_EQ(TextField(c.line), c.field) << "line [" << c.line << "]";
  }
}

struct NumberFieldCase {
  std::string line;
  float value = 0;
};

TEST(LineFields, NumberField) {
  const std::vector<NumberFieldCase> cases = {
      {"1", 1},     {" 2", 2},      {"\t3", 3},    {"1.5", 1.5f},   {"3,X", 3},   {"", 0},
      {"ABC", 0},   {"-2", -2},     {"+4", 4},     {"1E2", 100},    {"1e2", 100}, {"2.5E-1", 0.25f},
      {".5", 0.5f}, {"-.5", -0.5f}, {"12ABC", 12}, {"1.5.5", 1.5f}, {"1E", 1},    {"1E+", 1},
      {"-", 0},     {".", 0},       {"X1", 0},     {"   ", 0},      {"2.0", 2},   {"007", 7},
  };
  for (const NumberFieldCase& c : cases) {
    EXPECT_EQ(NumberField(c.line), c.value) << "line [" << c.line << "]";
  }
}

// Exponents far outside single precision neither hang nor give something that is not a number:
// too large stands at the largest value, too small is 0.
TEST(LineFields, HugeExponentsStayInRange) {
  const std::vector<std::string> tooLarge = {"1E39", "1E99", "1E999999999999999999",
                                             std::string(60, '9'), "1E+2147483648"};
  for (const std::string& line : tooLarge) {
    const float value = NumberField(line);
    EXPECT_TRUE(std::isfinite(value)) << line;
    EXPECT_GE(value, 1e38f) << line;
  }
  EXPECT_LE(NumberField("-1E99"), -1e38f);
  EXPECT_TRUE(std::isfinite(NumberField("-1E99")));
  for (const std::string line : {"1E-99", "1E-999999999999999999", "5E-46"}) {
    EXPECT_EQ(NumberField(line), 0.0f) << line;
  }
}

}  // namespace
}  // namespace lexomar
