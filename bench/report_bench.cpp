// SPDX-License-Identifier: GPL-3.0-or-later
// The class report over a large class: makes scores files of varied runs (some stopped part way,
// in the middle of a step too), then times `lexomar report --csv nouns` over them on one core and
// takes its peak memory, and times `lexomar report --xlsx FILE` (the workbook of all three
// tables, the text report to /dev/null), beside `cat` of the same files. Run with 1,000 files as
// well, so that the growth of memory with the number of runs shows.
//
//   build/bench/report_bench [FILES ...]     (default: 1000 10000)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/start_program.h"
#include "data/noun_table.h"
#include "scores/scores_file.h"
#include "support/child_process.h"
#include "support/wall_clock.h"

namespace lexomar::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kRepeats = 5;

struct Measured {
  double seconds = 0;
  long peakKilobytes = 0;
};

// Runs `words` on CPU 0 alone with standard output to /dev/null; its wall time and the peak
// memory of every child so far (the runs are measured in growing order, so it is this one's).
Measured RunOnOneCore(const std::vector<std::string>& words) {
  const double start = WallSeconds();
  test::ChildProcess child({.arguments = words,
                            .setup =
                                [] {
                                  cpu_set_t one;
                                  CPU_ZERO(&one);
                                  CPU_SET(0, &one);
                                  ::sched_setaffinity(0, sizeof one, &one);
                                },
                            .input = test::ChildStream::kNull,
                            .output = test::ChildStream::kNull,
                            .error = test::ChildStream::kInherit});
  const int status = child.wait();
  const double seconds = WallSeconds() - start;
  if (status != 0) {
    std::fprintf(stderr, "report_bench: %s failed (%d)\n", words[0].c_str(), status);
    std::exit(1);
  }
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return {seconds, usage.ru_maxrss};
}

Measured Best(const std::vector<std::string>& words) {
  Measured best{1e9, 0};
  for (int k = 0; k < kRepeats; ++k) {
    const Measured one = RunOnOneCore(words);
    best.seconds = std::min(best.seconds, one.seconds);
    best.peakKilobytes = std::max(best.peakKilobytes, one.peakKilobytes);
  }
  return best;
}

std::string Code(int code) {
  return " " + std::to_string(code) + " ";
}

// One run as the drill would log it: each noun's tries drawn at random, the run stopped after a
// random noun, now and then in the middle of a step.
ProgramState RandomRun(std::mt19937& random, int index) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  LoadNounTable(state.nounTable);
  state.roster.studentCount = 1;
  state.roster.students[1] = {"S" + std::to_string(index % 100000),
                              "OP" + std::string(1, "ABCDEF"[index % 6]), 0};
  std::uniform_int_distribution<int> tries(0, 9);
  std::uniform_int_distribution<int> code(1, 4);
  const bool whole = random() % 3 == 0;
  const int last = whole ? 95 : 1 + static_cast<int>(random() % 95);
  float score = 0;
  for (int number = 1; number <= last; ++number) {
    const NounRecord& noun = state.nounTable[number];
    std::string line =
        " " + std::to_string(number) + ". " + noun.singular + " " + noun.sentence + " ";
    const bool stopsHere = !whole && number == last && random() % 2 == 0;
    const int stopStep = stopsHere ? static_cast<int>(random() % 3) : 3;
    for (int step = 0; step < 2 && step <= stopStep; ++step) {
      const int right = static_cast<int>(step == 0 ? noun.spelling : noun.pronunciation);
      for (int k = tries(random) / 4; k > 0; --k) {
        int wrong = code(random);
        if (wrong == right) wrong = right % 4 + 1;
        line += Code(wrong) + "WRONG//";
        score -= 1;
      }
      if (step == stopStep) break;
      line += Code(right) + "RIGHT//";
      score += 1;
    }
    if (stopStep == 3 || stopStep == 2) {
      for (int k = tries(random) / 5; k > 0; --k) {
        line += (k % 2 == 0 ? std::string("X WRONG") : noun.singular + "S") + " WRONG";
        score -= 1;
      }
      if (stopStep == 3) {
        line += noun.blankWord + " RIGHT";
        score += 1;
      }
    }
    state.questionLog.lines[number] = line;
  }
  state.roster.students[1].score = score;
  return state;
}

void MakeFiles(const fs::path& folder, int count) {
  std::mt19937 random(12345);
  fs::create_directories(folder);
  for (int k = 0; k < count; ++k) {
    const ProgramState state = RandomRun(random, k);
    std::ofstream(folder / ("F" + std::to_string(k) + ".VK1"), std::ios::binary)
        << ScoresFileContent(state, "12-24-2026", "08:15:00");
  }
}

}  // namespace
}  // namespace lexomar::bench

int main(int argc, char** argv) {
  using namespace lexomar::bench;
  std::vector<int> counts;
  for (int k = 1; k < argc; ++k) counts.push_back(std::atoi(argv[k]));
  if (counts.empty()) counts = {1000, 10000};
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lexomar-report-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  std::printf(
      "report_bench: lexomar report --csv nouns, and --xlsx FILE, over N scores files, on one "
      "core, best of %d runs\n",
      kRepeats);
  std::printf("%8s %10s %12s %12s %12s %12s\n", "files", "MB", "report s", "report MB", "xlsx s",
              "cat s");
  for (const int count : counts) {
    const fs::path folder = root / std::to_string(count);
    MakeFiles(folder, count);
    std::uintmax_t bytes = 0;
    std::vector<std::string> cat = {"/bin/cat"};
    for (const auto& entry : fs::directory_iterator(folder)) {
      bytes += entry.file_size();
      cat.push_back(entry.path().string());
    }
    const Measured report = Best({LEXOMAR_BINARY, "report", "--csv", "nouns", folder.string()});
    const std::string workbook = (root / ("class-" + std::to_string(count) + ".xlsx")).string();
    const Measured xlsx = Best({LEXOMAR_BINARY, "report", "--xlsx", workbook, folder.string()});
    const Measured catted = Best(cat);
    // The peak memory is that of every child so far, so the workbook's is not told apart.
    std::printf("%8d %10.1f %12.3f %12.1f %12.3f %12.3f\n", count, static_cast<double>(bytes) / 1e6,
                report.seconds, static_cast<double>(report.peakKilobytes) / 1024.0, xlsx.seconds,
                catted.seconds);
  }
  fs::remove_all(root);
  return 0;
}
