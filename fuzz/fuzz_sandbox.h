// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder a fuzz target runs the program in, made once per process under TMPDIR and
// removed at exit, so that whatever the program writes stays inside it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace lexomar::fuzz {

inline std::string MakeSandbox(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return std::filesystem::canonical(pattern).string();
}

// The folder's absolute, resolved path, the same for the whole process; empty if it could not
// be made. The first call's `prefix` names it.
inline const std::string& Sandbox(const char* prefix) {
  static const std::string sandbox = MakeSandbox(prefix);
  // Registered after the folder's name is made, so it runs before that name is destroyed.
  [[maybe_unused]] static const bool removedAtExit =
      !sandbox.empty() && std::atexit([] {
                            std::error_code ignored;
                            std::filesystem::remove_all(sandbox, ignored);
                          }) == 0;
  return sandbox;
}

// Makes the sandbox's "run" folder the current one for one run; returns the folder that was
// current before, to go back to, or an empty text if either step failed.
inline std::string EnterRunFolder(const std::string& sandbox) {
  const std::filesystem::path folder = std::filesystem::path(sandbox) / "run";
  std::error_code ignored;
  std::filesystem::create_directory(folder, ignored);
  char home[4096];
  if (::getcwd(home, sizeof home) == nullptr || ::chdir(folder.c_str()) != 0) return {};
  return home;
}

}  // namespace lexomar::fuzz
