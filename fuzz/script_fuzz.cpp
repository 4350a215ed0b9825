// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts, any text: the parser either gives a script or names a line that is really there;
// a script it gives runs the whole drill on the headless front-end, on its virtual clock, in a
// fresh folder of its own, until the run's console exit. Nothing may be created, written,
// renamed or removed outside that folder, no other program is started (the harness refuses),
// no check of the program's own fails, and the scores files it leaves are whole.
//
// A script's "png FILE" writes where FILE says, like any redirection a user types; the harness
// drops the png commands whose FILE is a path rather than a bare name, so that every write the
// run makes must land in its folder.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "console/headless/script.h"
#include "fuzz_sandbox.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "script run fault: %s\n", what.c_str());
  std::abort();
}

// --- The write guard: every call that can change a file goes through here while a run is on.

struct WriteGuard {
  bool active = false;
  std::string folder;  // absolute, no trailing slash
  // Where libFuzzer itself writes the input of a crash, which it does while the run is on.
  std::vector<std::string> fuzzerOutputs;
};
WriteGuard guard;

std::string Absolute(const std::string& path, const std::string& from) {
  return path.empty() || path.front() != '/' ? from + "/" + path : path;
}

bool InsideFolder(const char* path) {
  if (path == nullptr || *path == '\0') return true;  // the call itself fails
  fs::path full(path);
  if (full.is_relative()) {
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) return false;
    full = fs::path(here) / full;
  }
  // A folder cannot be opened or created as a file: the call fails ("png .." names one).
  std::error_code ignored;
  if (fs::is_directory(full, ignored)) return true;
  const std::string normal = full.lexically_normal().string();
  return normal.size() > guard.folder.size() + 1 &&
         normal.compare(0, guard.folder.size() + 1, guard.folder + "/") == 0 &&
         normal.find('/', guard.folder.size() + 1) == std::string::npos;
}

bool FuzzerOutput(const char* path) {
  if (path == nullptr) return false;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return false;
  const std::string full = fs::path(Absolute(path, here)).lexically_normal().string();
  for (const auto& prefix : guard.fuzzerOutputs) {
    if (full.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

void CheckWrite(const char* call, const char* path) {
  if (guard.active && !InsideFolder(path) && !FuzzerOutput(path)) {
    guard.active = false;
    Fail(std::string(call) + " outside the run's folder: " + (path ? path : "(null)"));
  }
}

template <typename Function>
Function* Real(const char* name) {
  void* symbol = ::dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) Fail(std::string("no ") + name + " to pass the call on to");
  return reinterpret_cast<Function*>(symbol);
}

bool OpensForWriting(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0;
}

bool ModeWrites(const char* mode) {
  return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr;
}

// --- A front-end around the headless one that gives the program a fixed number of waits, so
// that a script cannot keep the drill going for ever (a huge wait during the moving marker, or
// thousands of keys into a menu that asks again). Within that budget, a program that waits over
// and over while no key comes and the clock stands still would hang on a real screen: a fault.

constexpr int kWaitBudget = 20'000;
constexpr int kStillWaitsLimit = 1'000;

struct BudgetSpent {};

class BudgetFrontend : public lexomar::Frontend {
 public:
  explicit BudgetFrontend(lexomar::Frontend& inner) : inner_(inner) {}
  lexomar::Counts now() override { return inner_.now(); }
  std::optional<lexomar::FrontendEvent> waitEvent(lexomar::Counts deadline,
                                                  lexomar::WaitKind kind) override {
    if (++waits_ > kWaitBudget) throw BudgetSpent{};
    const lexomar::Counts before = inner_.now();
    auto event = inner_.waitEvent(deadline, kind);
    stillWaits_ = event || inner_.now() != before ? 0 : stillWaits_ + 1;
    if (stillWaits_ > kStillWaitsLimit) {
      Fail("the program waits over and over while no key comes and the clock stands still at " +
           std::to_string(before));
    }
    return event;
  }
  void bell() override { inner_.bell(); }
  void restore() override { inner_.restore(); }

 private:
  lexomar::Frontend& inner_;
  int waits_ = 0;
  int stillWaits_ = 0;
};

// --- The checks on what the parser gives.

std::size_t LineCount(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const auto end = text.find('\n', start);
    start = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

void CheckParsed(std::string_view text,
                 const std::variant<lexomar::Script, lexomar::ScriptError>& parsed) {
  const auto lines = static_cast<int>(LineCount(text));
  if (const auto* error = std::get_if<lexomar::ScriptError>(&parsed)) {
    if (error->lineNumber < 1 || error->lineNumber > lines) {
      Fail("a script error names line " + std::to_string(error->lineNumber) + " of " +
           std::to_string(lines));
    }
    if (error->message.empty()) Fail("a script error without a message");
    return;
  }
  int previous = 0;
  for (const auto& command : std::get<lexomar::Script>(parsed)) {
    if (command.lineNumber <= previous || command.lineNumber > lines) {
      Fail("a command's line number is out of order or beyond the text");
    }
    previous = command.lineNumber;
    if (command.type == lexomar::ScriptCommand::Type::kWait && command.counts < 0) {
      Fail("a negative wait");
    }
    if (command.type == lexomar::ScriptCommand::Type::kAwait) {
      if (command.text.empty()) Fail("an await of nothing");
      const bool anywhere = command.row == 0 && command.column == 0;
      const bool placed = command.row >= 1 && command.row <= lexomar::kTextRows &&
                          command.column >= 1 && command.column <= lexomar::kTextColumns;
      if (!anywhere && !placed) Fail("an await at a place off the screen");
    }
  }
}

// --- The run.

const std::string& Sandbox() {
  const std::string& sandbox = lexomar::fuzz::Sandbox("lexomar-script-fuzz");
  if (sandbox.empty()) Fail("cannot make the sandbox folder");
  return sandbox;
}

// A scores file's name: NAME.VK1, or the numbered backup NAME.VK1.~N~ that a save keeps of a
// file another run wrote (a run again after "3", under the same name).
bool IsScoresFileName(const std::string& name) {
  const auto at = name.rfind(".VK1");
  if (at == std::string::npos) return false;
  const std::string_view rest = std::string_view(name).substr(at + 4);
  if (rest.empty()) return true;
  if (rest.size() < 4 || !rest.starts_with(".~") || !rest.ends_with("~")) return false;
  const std::string_view number = rest.substr(2, rest.size() - 3);
  return number.front() != '0' && std::all_of(number.begin(), number.end(), [](char c) {
           return c >= '0' && c <= '9';
         });
}

// The scores files the run left: whole, with the 101 lines that each end in CR LF.
void CheckFolder(const fs::path& folder, const std::set<std::string>& pictures) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file()) Fail("the run left something that is not a file: " + name);
    if (pictures.count(name) != 0) continue;
    if (!IsScoresFileName(name)) {
      Fail("the run left a file that is neither a scores file nor a picture: " + name);
    }
    std::FILE* file = std::fopen(entry.path().c_str(), "rb");
    if (file == nullptr) Fail("cannot read back " + name);
    std::string content;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      content.append(buffer, n);
    std::fclose(file);
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
      const bool loneFeed = content[i] == '\n' && (i == 0 || content[i - 1] != '\r');
      const bool loneReturn =
          content[i] == '\r' && (i + 1 == content.size() || content[i + 1] != '\n');
      if (loneFeed || loneReturn) {
        Fail("a line of " + name + " ends otherwise than in CR LF");
      }
      if (content[i] == '\r') ++lineEnds;
    }
    if (lineEnds != 101 || content.size() < 2 ||
        content.compare(content.size() - 2, 2, "\r\n") != 0) {
      Fail(name + " does not hold exactly 101 lines ending in CR LF");
    }
  }
}

}  // namespace

// Interposed C library calls: the harness's own program start and file changes.
extern "C" {
// The harness starts no other program: inside a run the drill gets its error report instead.
int execv(const char* path, char* const arguments[]) {
  if (guard.active) return errno = ENOENT, -1;
  return Real<int(const char*, char* const[])>("execv")(path, arguments);
}
int execvp(const char* path, char* const arguments[]) {
  if (guard.active) return errno = ENOENT, -1;
  return Real<int(const char*, char* const[])>("execvp")(path, arguments);
}
int execve(const char* path, char* const arguments[], char* const environment[]) {
  if (guard.active) return errno = ENOENT, -1;
  return Real<int(const char*, char* const[], char* const[])>("execve")(path, arguments,
                                                                        environment);
}
FILE* fopen(const char* path, const char* mode) {
  if (ModeWrites(mode)) CheckWrite("fopen", path);
  return Real<FILE*(const char*, const char*)>("fopen")(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  if (ModeWrites(mode)) CheckWrite("fopen64", path);
  return Real<FILE*(const char*, const char*)>("fopen64")(path, mode);
}
int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (OpensForWriting(flags)) CheckWrite("open", path);
  return Real<int(const char*, int, ...)>("open")(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
  }
  if (OpensForWriting(flags)) CheckWrite("open64", path);
  return Real<int(const char*, int, ...)>("open64")(path, flags, mode);
}
int creat(const char* path, mode_t mode) {
  CheckWrite("creat", path);
  return Real<int(const char*, mode_t)>("creat")(path, mode);
}
int mkstemp(char* pattern) {
  CheckWrite("mkstemp", pattern);
  return Real<int(char*)>("mkstemp")(pattern);
}
int mkostemp(char* pattern, int flags) {
  CheckWrite("mkostemp", pattern);
  return Real<int(char*, int)>("mkostemp")(pattern, flags);
}
int rename(const char* from, const char* to) {
  CheckWrite("rename from", from);
  CheckWrite("rename to", to);
  return Real<int(const char*, const char*)>("rename")(from, to);
}
int unlink(const char* path) {
  CheckWrite("unlink", path);
  return Real<int(const char*)>("unlink")(path);
}
int remove(const char* path) {
  CheckWrite("remove", path);
  return Real<int(const char*)>("remove")(path);
}
int mkdir(const char* path, mode_t mode) {
  CheckWrite("mkdir", path);
  return Real<int(const char*, mode_t)>("mkdir")(path, mode);
}
int truncate(const char* path, off_t length) {
  CheckWrite("truncate", path);
  return Real<int(const char*, off_t)>("truncate")(path, length);
}
}

// The run changes the current folder, so libFuzzer's crash files, which go to the current
// folder unless told otherwise, are sent to the folder it was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) Fail("cannot read the current folder");
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static std::string defaultPrefix = std::string("-artifact_prefix=") + here + "/";
  bool prefixGiven = false;
  for (const char* argument : arguments) {
    const std::string_view text(argument);
    for (const std::string_view flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (text.rfind(flag, 0) == 0) {
        prefixGiven = prefixGiven || flag == "-artifact_prefix=";
        guard.fuzzerOutputs.push_back(Absolute(std::string(text.substr(flag.size())), here));
      }
    }
  }
  if (!prefixGiven) {
    arguments.push_back(defaultPrefix.data());
    guard.fuzzerOutputs.push_back(std::string(here) + "/");
  }
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  auto parsed = ParseScript(text);
  CheckParsed(text, parsed);
  if (std::holds_alternative<ScriptError>(parsed)) return 0;

  Script script;
  std::set<std::string> pictures;
  for (auto& command : std::get<Script>(parsed)) {
    if (command.type == ScriptCommand::Type::kPng) {
      if (command.text.find('/') != std::string::npos) continue;
      // The C library sees the name up to its first NUL byte.
      pictures.insert(command.text.substr(0, command.text.find('\0')));
    }
    script.push_back(std::move(command));
  }

  const fs::path folder = fs::path(Sandbox()) / "run";
  const std::string home = lexomar::fuzz::EnterRunFolder(Sandbox());
  if (home.empty()) Fail("cannot enter the run's folder");

  std::ostringstream out;
  std::ostringstream err;
  std::ostringstream report;  // the console's one-line error report
  std::streambuf* const standardError = std::cerr.rdbuf(report.rdbuf());
  int status = -1;
  bool budgetSpent = false;
  {
    ScreenStore store;
    HeadlessFrontend headless(store, std::move(script), out, err);
    BudgetFrontend frontend(headless);
    Console console(store, frontend);
    guard.folder = folder.string();
    guard.active = true;
    try {
      RunDrill(console);
      Fail("the drill returned");
    } catch (const ConsoleExit& exit) {
      status = headless.finish(exit.status);
    } catch (const BudgetSpent&) {
      budgetSpent = true;
    }
  }
  guard.active = false;
  std::cerr.rdbuf(standardError);
  if (::chdir(home.c_str()) != 0) Fail("cannot go back to the current folder");

  if (!budgetSpent) {
    // A picture the file system refuses (a name with a control byte, a folder's name) is a
    // failure the script itself causes, with a status of its own.
    const bool known = status == 0 || status == 1 || status == kExitScriptOver ||
                       status == kExitAwaitFailed || status == kExitPngFailed;
    if (!known) Fail("the run ended with exit status " + std::to_string(status));
  }
  // The console's error report may only be one of the failures a user can cause: a scores file
  // name the file system refuses, or the program menu that this harness never starts.
  const std::string message = report.str();
  if (!message.empty() && message.rfind("lexomar: CANNOT ", 0) != 0) {
    Fail("the console reported: " + message);
  }
  CheckFolder(folder, pictures);
  fs::remove_all(folder);
  for (const auto& entry : fs::directory_iterator(Sandbox())) {
    Fail("the run left something beside its folder: " + entry.path().string());
  }
  return 0;
}
