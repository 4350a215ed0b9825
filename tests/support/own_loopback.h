// SPDX-License-Identifier: GPL-3.0-or-later
// A network of the test's own: for a test that must listen on the fixed ports a school's machine
// uses (80, 443, 8080), a network namespace with only a loopback, which nothing else on the
// machine shares and nothing outside it reaches. The calling process and all it starts after
// are in it.
#pragma once

#include <optional>
#include <string>

namespace lexomar::test {

// Moves this process into a new network namespace and brings its loopback up; why it could not
// (it needs root), or nothing.
std::optional<std::string> OwnLoopback();

// Whether a TCP connection to 127.0.0.1:`port` is taken.
bool LoopbackAccepts(unsigned short port);

}  // namespace lexomar::test
