// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a parameterised test's case: the `name` of its parameter. Given to
// INSTANTIATE_TEST_SUITE_P as a named function object rather than a lambda, whose parameter would
// shadow the one of the function GoogleTest declares it in.
#pragma once

#include <ostream>
#include <string>

namespace lexomar::test {

// How a case shows in GoogleTest's messages ("where GetParam() = ..."): its `name`. GoogleTest
// looks for PrintTo beside the case's type, so a test file takes this one in with
// `using test::PrintTo;` in the namespace of its case types.
template <typename Case>
requires requires(const Case& c, std::ostream& out) {
  out << c.name;
}
void PrintTo(const Case& value, std::ostream* out) {
  *out << value.name;
}

struct CaseName {
  template <typename TestParamInfo>
  std::string operator()(const TestParamInfo& test) const {
    return std::string(test.param.name);
  }
};

}  // namespace lexomar::test
