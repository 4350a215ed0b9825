// SPDX-License-Identifier: GPL-3.0-or-later
// The name of a parameterised test's case: the `name` of its parameter. Given to
// INSTANTIATE_TEST_SUITE_P as a named function object rather than a lambda, whose parameter would
// shadow the one of the function GoogleTest declares it in.
#pragma once

#include <string>

namespace lexomar::test {

struct CaseName {
  template <typename TestParamInfo>
  std::string operator()(const TestParamInfo& test) const {
    return std::string(test.param.name);
  }
};

}  // namespace lexomar::test
