// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end as a module: what the launch finds in it.
#include <type_traits>

#include "console/frontend_module.h"
#include "console/terminal/terminal_frontend.h"

extern "C" __attribute__((visibility("default"))) lexomar::Frontend* lexomar_open_frontend(
    const lexomar::ScreenStore& store, std::string& error) {
  return lexomar::TerminalFrontend::Open(store, error).release();
}

static_assert(std::is_same_v<decltype(&lexomar_open_frontend), lexomar::OpenFrontendFunction>);
