// SPDX-License-Identifier: GPL-3.0-or-later
// The whole lesson in real time: the real program runs a key script that signs in and answers
// all 95 nouns right at the first try, on the headless front-end, several times over; each run
// goes on to the stop screen, the scores file and the teacher's menu, where the script ends. The
// bench prints the real time of every run and their minimum, median and maximum; a run that fails
// or does not reach the end of the list is reported and makes the bench exit with 1.
//
//   lesson_run_bench [RUNS]     (10 runs when none is given)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/noun_table.h"
#include "support/child_process.h"

namespace {

constexpr int kNouns = 95;
constexpr int kExitScriptOver = 3;

std::string MarkerAt(int place) {
  return "await @19," + std::to_string(10 * (place - 1) + 2) + " XXXXX\nkey Space\n";
}

// Sign in, choose the fast speed, and answer every noun right at the first try.
std::string LessonScript(const lexomar::NounTable& table) {
  std::string script =
      "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
      "await WRITE YOUR LOGIN NAME\ntype BENCH\nkey Enter\n"
      "await WRITE YOUR CLASS SECTION\ntype OPA\nkey Enter\n"
      "await PRESS C TO CONTINUE\nkey C\nawait PLEASE CHOOSE YOUR SPEED\ntype 3\nkey Enter\n";
  for (int number = 1; number <= kNouns; ++number) {
    const lexomar::NounRecord& noun = table[number];
    script += MarkerAt(static_cast<int>(noun.spelling));
    script += "await @6,9 PRONUNCIATION\n" + MarkerAt(static_cast<int>(noun.pronunciation));
    script += "await @21,1   AND COMPLETE\ntype " + noun.blankWord + "\nkey Enter\n";
    script += "await PRESS <ENTER>\nkey Enter\nawait PRESS ANY KEY TO CONTINUE\nkey Space\n";
  }
  return script;
}

// The log line of the last noun as the run must leave it in the scores file.
std::string LastLogLine(const lexomar::NounTable& table) {
  const lexomar::NounRecord& noun = table[kNouns];
  return " " + std::to_string(kNouns) + ". " + noun.singular + " " + noun.sentence + " " + " " +
         std::to_string(static_cast<int>(noun.spelling)) + " RIGHT//" + " " +
         std::to_string(static_cast<int>(noun.pronunciation)) + " RIGHT//" + noun.blankWord +
         " RIGHT\r\n";
}

// Runs the program on the script in `folder`; returns its exit status, or -1 if it did not run.
int RunOnce(const std::filesystem::path& folder, const std::filesystem::path& script) {
  try {
    lexomar::test::ChildProcess child({.arguments = {LEXOMAR_BINARY, "--script", script.string()},
                                       .folder = folder,
                                       .input = lexomar::test::ChildStream::kNull,
                                       .output = lexomar::test::ChildStream::kNull,
                                       .error = lexomar::test::ChildStream::kInherit,
                                       .errorFile = "stderr.txt"});
    return child.wait();
  } catch (const std::exception&) {
    return -1;
  }
}

std::string ScoresFileText(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".VK1") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  lexomar::NounTable table;
  lexomar::LoadNounTable(table);
  const std::string lastLine = LastLogLine(table);

  char pattern[] = "/tmp/lexomar-lesson-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("lesson_run_bench: mkdtemp");
    return 1;
  }
  const std::filesystem::path base = pattern;
  const std::filesystem::path script = base / "lesson.script";
  std::ofstream(script, std::ios::binary) << LessonScript(table);

  std::vector<double> milliseconds;
  bool failed = false;
  for (int run = 1; run <= runs; ++run) {
    const std::filesystem::path folder = base / ("run" + std::to_string(run));
    std::filesystem::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    const int status = RunOnce(folder, script);
    const auto end = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(end - start).count();
    const bool reachedTheEnd = ScoresFileText(folder).find(lastLine) != std::string::npos;
    std::printf("run %2d: %8.2f ms  exit status %d%s\n", run, ms, status,
                reachedTheEnd ? "" : "  (the scores file lacks the last noun's line)");
    if ((status != 0 && status != kExitScriptOver) || !reachedTheEnd) failed = true;
    milliseconds.push_back(ms);
  }
  std::filesystem::remove_all(base);

  std::sort(milliseconds.begin(), milliseconds.end());
  std::printf(
      "lesson_run_bench: %d nouns right at the first try, %d runs; real time per run: "
      "min %.2f ms, median %.2f ms, max %.2f ms\n",
      kNouns, runs, milliseconds.front(), milliseconds[milliseconds.size() / 2],
      milliseconds.back());
  if (failed) {
    std::printf("lesson_run_bench: a run failed\n");
    return 1;
  }
  return 0;
}
