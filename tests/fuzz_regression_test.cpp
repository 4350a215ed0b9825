// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzz targets found faults with, kept as they were found. The scripts run the whole
// drill in this process on the headless front-end, behind a watch that ends a run whose virtual
// clock stands still while the program keeps waiting (a hang on a real screen), so that a fault
// fails the test instead of stopping it; the sanitizer build of the tests also stops on the very
// report the fuzzer saw.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <variant>

#include "app/start_program.h"
#include "console/console.h"
#include "console/console_exit.h"
#include "console/headless/headless_frontend.h"
#include "console/headless/script.h"

namespace lexomar::test {
namespace {

// Waits in a row that may pass with no key and no count before the run is taken to hang.
constexpr int kStillWaitsLimit = 1000;
constexpr int kWaitsLimit = 200'000;

struct Hang {};

class WatchedFrontend : public Frontend {
 public:
  explicit WatchedFrontend(Frontend& inner) : inner_(inner) {}
  Counts now() override { return inner_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override {
    const Counts before = inner_.now();
    auto event = inner_.waitEvent(deadline, kind);
    stillWaits_ = event || inner_.now() != before ? 0 : stillWaits_ + 1;
    if (stillWaits_ > kStillWaitsLimit || ++waits_ > kWaitsLimit) throw Hang{};
    return event;
  }
  void bell() override { inner_.bell(); }
  void restore() override { inner_.restore(); }

 private:
  Frontend& inner_;
  int stillWaits_ = 0;
  int waits_ = 0;
};

enum class Ending { kRefused, kHang, kExit };

std::ostream& operator<<(std::ostream& out, Ending ending) {
  switch (ending) {
    case Ending::kRefused:
      return out << "refused by the parser";
    case Ending::kHang:
      return out << "waits while the clock stands still";
    case Ending::kExit:
      return out << "ended";
  }
  return out;
}

struct Outcome {
  Ending ending = Ending::kExit;
  int exitStatus = -1;
};

Outcome RunDrillOn(const std::string& text) {
  auto parsed = ParseScript(text);
  if (std::holds_alternative<ScriptError>(parsed)) return {Ending::kRefused};
  std::ostringstream out;
  std::ostringstream err;
  ScreenStore store;
  HeadlessFrontend headless(store, std::get<Script>(std::move(parsed)), out, err);
  WatchedFrontend watched(headless);
  Console console(store, watched);
  try {
    RunDrill(console);
  } catch (const ConsoleExit& exit) {
    return {Ending::kExit, headless.finish(exit.status)};
  } catch (const Hang&) {
    return {Ending::kHang};
  }
  return {};
}

struct FoundScript {
  const char* what;
  const char* script;
  int exitStatus;  // how the run must end when the script is taken
};

// The virtual clock runs to the end of its range: a wait, the console's pauses and key waits and
// an await's patience all add to it. Each sum must stay in range and the run must still go on to
// its end; a script may instead be refused outright for a wait the clock cannot hold.
const FoundScript kClockAtItsEnd[] = {
    {"a second wait as long as the clock's range",
     "wait 9223372036854775807\nkey A\nwait 9223372036854775807\nkey A\n", kExitScriptOver},
    {"the moving marker just before the clock's end",
     "wait 9223372036854775000\nkey A\nkey S\ntype AB\nkey Enter\ntype OPA\nkey Enter\nkey C\n"
     "type 1\nkey Enter\nwait 1\nkey X\n",
     kExitScriptOver},
    {"the spelling screen's pause just before the clock's end (as the fuzzer found it)",
     "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\nawait WRITE YOUR LOGIN NAME\n"
     "type ../a/\\b\nwait 9223372036854775000\n\nkey Enter\nawait WRITE YOUR CLASS SECTION\n"
     "type OPC\nkey Enter\nawait PRESS C TO CONTINUE\nkey C\nawait PLEASE CHOOSE YOUR SPEED\n"
     "type 2\nkey Enter\n",
     kExitScriptOver},
    {"an await begun just before the clock's end",
     "wait 9223372036854775000\nkey A\nawait NOT THERE\nkey S\n", kExitAwaitFailed},
};

TEST(FuzzRegression, RunsNearTheEndOfTheVirtualClockGoOnToTheirEnd) {
  for (const auto& found : kClockAtItsEnd) {
    SCOPED_TRACE(found.what);
    const Outcome outcome = RunDrillOn(found.script);
    if (outcome.ending == Ending::kRefused) continue;  // refused as a script: that is safe too
    EXPECT_EQ(outcome.ending, Ending::kExit);
    if (outcome.ending == Ending::kExit) {
      EXPECT_EQ(outcome.exitStatus, found.exitStatus);
    }
  }
}

}  // namespace
}  // namespace lexomar::test
