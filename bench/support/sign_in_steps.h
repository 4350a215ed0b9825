// SPDX-License-Identifier: GPL-3.0-or-later
// What a student types at the screens before the lesson, the same for every front-end: when
// `awaited` shows, `typed`, then Enter if `enter`. The speed chosen is 3.
#pragma once

#include <cstddef>

namespace lexomar::bench {

struct SignInStep {
  const char* awaited = nullptr;
  const char* typed = nullptr;
  bool enter = false;
};

inline constexpr SignInStep kSignInSteps[] = {
    {"CAPS LOCK ON", "X", false},          {"PRESS S TO START", "S", false},
    {"WRITE YOUR LOGIN NAME", "AB", true}, {"WRITE YOUR CLASS SECTION", "OPA", true},
    {"PRESS C TO CONTINUE", "C", false},   {"CHOOSE YOUR SPEED", "3", true},
};
// The step that answers the login prompt: the benches that measure a prompt waiting for typing
// hold back there.
inline constexpr std::size_t kLoginStep = 2;
// The step that answers the class section's prompt: a bench that types its own section goes on
// after it.
inline constexpr std::size_t kSectionStep = 3;

}  // namespace lexomar::bench
