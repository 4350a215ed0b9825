// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/launch/frontend_modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "console/frontend_module.h"

namespace lexomar {

namespace {
namespace fs = std::filesystem;

// The module's file: beside the executable, else where the install puts it.
fs::path ModulePath(std::string_view name) {
  std::error_code error;
  const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
  const std::string file = "lexomar-" + std::string(name) + ".so";
  const fs::path installed = folder.parent_path() / "lib" / "lexomar" / "frontends" / file;
  return fs::exists(folder / file, error) ? folder / file : installed;
}
}  // namespace

std::unique_ptr<Frontend> OpenModuleFrontend(std::string_view name, const ScreenStore& store,
                                             std::string& error) {
  // Never closed: the front-end's code must stay while the process runs.
  void* module = ::dlopen(ModulePath(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : "its module cannot be loaded";
    return nullptr;
  }
  const auto open = reinterpret_cast<OpenFrontendFunction>(::dlsym(module, kOpenFrontendSymbol));
  if (open == nullptr) {
    error = "its module " + ModulePath(name).string() + " has no front-end";
    return nullptr;
  }
  return std::unique_ptr<Frontend>(open(store, error));
}

}  // namespace lexomar
