// SPDX-License-Identifier: GPL-3.0-or-later
// How long a scripted run takes in real time when its script only waits 10,000,000 counts: the
// headless clock is virtual, so this should be the cost of starting the program and no more.
// Runs the real lexomar binary several times on each script and prints the times it measured.
//
//   virtual_wait_bench [runs]     (20 runs of each script unless told otherwise)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

constexpr long long kWaitCounts = 10'000'000;

struct RunResult {
  double milliseconds = 0;
  int exitStatus = -1;
  std::string out;
};

// Runs `lexomar --script scriptPath` in `folder` and reads its standard output to the end.
RunResult RunOnce(const std::string& scriptPath, const std::filesystem::path& folder) {
  const auto start = std::chrono::steady_clock::now();
  RunResult result;
  try {
    lexomar::test::ChildProcess child({.arguments = {LEXOMAR_BINARY, "--script", scriptPath},
                                       .folder = folder,
                                       .input = lexomar::test::ChildStream::kInherit,
                                       .error = lexomar::test::ChildStream::kInherit});
    result.out = child.readOutputToEnd();
    result.exitStatus = child.wait();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "virtual_wait_bench: %s\n", failure.what());
    std::exit(1);
  }
  const auto end = std::chrono::steady_clock::now();
  result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
  return result;
}

struct Figures {
  double minimum = 0;
  double median = 0;
  double mean = 0;
  double maximum = 0;
};

Figures Summarise(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  Figures figures;
  figures.minimum = times.front();
  figures.maximum = times.back();
  figures.median = times[times.size() / 2];
  figures.mean =
      std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
  return figures;
}

// Times `runs` runs of `script`; every run must end with `expectedStatus` and, if
// `expectedOutput` is not empty, print it.
bool Measure(const char* title, const std::string& script, int runs, int expectedStatus,
             const std::string& expectedOutput, const std::filesystem::path& folder) {
  const std::filesystem::path scriptPath = folder / "script.txt";
  std::ofstream(scriptPath, std::ios::binary) << script;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const RunResult run = RunOnce(scriptPath.string(), folder);
    if (run.exitStatus != expectedStatus) {
      std::fprintf(stderr, "%s: run %d ended with status %d, not %d\n", title, i + 1,
                   run.exitStatus, expectedStatus);
      return false;
    }
    if (!expectedOutput.empty() && run.out.find(expectedOutput) == std::string::npos) {
      std::fprintf(stderr, "%s: run %d did not print \"%s\"\n", title, i + 1,
                   expectedOutput.c_str());
      return false;
    }
    times.push_back(run.milliseconds);
  }
  const Figures f = Summarise(times);
  std::printf("%-34s %3d runs  min %7.2f ms  median %7.2f ms  mean %7.2f ms  max %7.2f ms\n", title,
              runs, f.minimum, f.median, f.mean, f.maximum);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const char* base = std::getenv("TMPDIR");
  const std::filesystem::path folder =
      std::filesystem::path(base ? base : "/tmp") / ("lexomar-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  std::printf("lexomar: %s\n", LEXOMAR_BINARY);
  std::printf("scripts that wait %lld counts on the virtual clock, timed in real time\n",
              kWaitCounts);
  const std::string wait = "wait " + std::to_string(kWaitCounts) + "\n";
  // The script is over once it has waited; the program then waits for a key: exit status 3.
  bool ok = Measure("wait 10000000", wait, runs, 3, "", folder);
  // The same wait with a show after it, which proves the clock really went that far.
  ok = Measure("wait 10000000, then show", wait + "show\n", runs, 3,
               "-- counts " + std::to_string(kWaitCounts) + " bells 0", folder) &&
       ok;
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}
