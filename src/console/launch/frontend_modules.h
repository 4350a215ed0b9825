// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the terminal front-ends are modules (console/frontend_module.h), looked for
// beside the executable (a build folder), else in ../lib/lexomar/frontends from it (an installed
// tree).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/frontend.h"
#include "console/screen_store.h"

namespace lexomar {

// Loads the module `name` ("window" or "terminal") and opens its front-end on `store`; nothing,
// with `error` set, when the module cannot be loaded or its front-end cannot open.
std::unique_ptr<Frontend> OpenModuleFrontend(std::string_view name, const ScreenStore& store,
                                             std::string& error);

}  // namespace lexomar
