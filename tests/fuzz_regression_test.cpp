// Inputs the fuzz targets found faults with, kept as they were found. Each runs the real binary
// on its key script in a folder of its own, so that the sanitizer build of the tests stops on
// the very report the fuzzer saw; the plain build checks how the run ends.
#include <gtest/gtest.h>

#include <string>

#include "console/headless/headless_frontend.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

constexpr int kExitBadScript = 2;

struct FoundScript {
  const char* what;
  const char* script;
  int exitStatus;  // how the run must end when the script is taken
};

// The virtual clock runs to the end of its range: a wait, the console's pause and key waits and
// an await's patience all add to it. Each sum must stay in range; a script may instead be refused
// outright for a wait the clock cannot hold.
const FoundScript kClockAtItsEnd[] = {
    {"a second wait as long as the clock's range",
     "wait 9223372036854775807\nkey A\nwait 9223372036854775807\nkey A\n", kExitScriptOver},
    {"the caps-lock pause and the title's waits just before the clock's end",
     "wait 9223372036854775000\nkey A\nkey S\ntype AB\nkey Enter\ntype OPA\nkey Enter\nkey C\n"
     "type 1\nkey Enter\nwait 1\nkey X\n",
     kExitScriptOver},
    {"an await begun just before the clock's end",
     "wait 9223372036854775000\nkey A\nawait NOT THERE\nkey S\n", kExitAwaitFailed},
};

TEST(FuzzRegression, RunsNearTheEndOfTheVirtualClockEndCleanly) {
  for (const auto& found : kClockAtItsEnd) {
    SCOPED_TRACE(found.what);
    const ScriptRun run = RunLexomar(found.script);
    if (run.exitStatus == kExitBadScript) continue;  // refused as a script: that is safe too
    EXPECT_EQ(run.exitStatus, found.exitStatus) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace lexomar::test
