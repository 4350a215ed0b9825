// SPDX-License-Identifier: GPL-3.0-or-later
// The class report from scores files that the real drill wrote in scripted runs whose every
// choice and answer the test chooses: each value of the three CSV tables is worked out afresh
// from those choices and answers, and the text report gives the same numbers per student.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/noun_table.h"
#include "support/lesson_script.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

const std::array<std::string, 5> kSpellingLabels{"", "ES", "S", "IES", "OTHER"};
const std::array<std::string, 5> kPronunciationLabels{"", "S", "Z", "EZ", "OTHER"};

// What a student did at one noun, in the order of the tries; a list that ends in its step's
// right code (or the blank word) was answered right, one that does not was stopped in.
struct NounDoings {
  std::vector<int> spelling;
  std::vector<int> pronunciation;  // codes; a key while the label rose chose code 1
  std::vector<std::string> answers;
};

struct RunPlan {
  std::string loginName;
  std::string classSection;
  std::vector<NounDoings> nouns;  // noun 1 first
  std::string script;
  bool finishesList = false;
};

const std::string kToTheMenuEnd = "await YOUR CHOICE\ntype 1\nkey Enter\n";

const NounTable& Nouns() {
  static const NounTable table = [] {
    NounTable loaded;
    LoadNounTable(loaded);
    return loaded;
  }();
  return table;
}

int Code(int place) {
  return place == kKeyDuringRisingLabel ? 1 : place;
}

NounDoings DoingsOf(const NounPlan& plan) {
  NounDoings doings{plan.spellingPlaces, {}, plan.sentenceLines};
  for (const int place : plan.pronunciationPlaces) doings.pronunciation.push_back(Code(place));
  return doings;
}

// A run of whole questions, then `tail` (which stops it with F10, or nothing at the list's end).
RunPlan PlannedRun(const std::string& login, const std::string& section,
                   const std::vector<NounPlan>& plans, const std::vector<NounDoings>& stopped = {},
                   const std::string& tail = {}) {
  RunPlan run{login, section, {}, SignInScript(login, section) + LessonScript(plans) + tail};
  for (const NounPlan& plan : plans) run.nouns.push_back(DoingsOf(plan));
  run.nouns.insert(run.nouns.end(), stopped.begin(), stopped.end());
  run.script += kToTheMenuEnd;
  return run;
}

// ---- The oracle: the counts worked out from what the plans did. ----

struct NounRow {
  std::string noun;
  int reached = 0, finished = 0;
  std::array<int, 3> wrong{}, firstTry{}, tried{};
};

using Choices = std::map<std::tuple<int, int, int>, int>;  // step, right code, chosen code

// The documented rule for typed answers: every " WRONG" ends a wrong answer, so an answer that
// holds " WRONG" itself counts once more for each.
int WrongTriesOfAnswer(const std::string& answer) {
  int tries = 1;
  for (std::size_t at = answer.find(" WRONG"); at != std::string::npos;
       at = answer.find(" WRONG", at + 1)) {
    ++tries;
  }
  return tries;
}

struct RunExpectation {
  int score = 0;
  int lastQuestion = 0;
  std::array<int, 3> wrong{}, firstTry{}, tried{};
};

// A share as the CSV writes it: a whole percent, rounded half up; empty when nothing was tried.
std::string Share(int part, int whole) {
  return whole == 0 ? "" : std::to_string((part * 100 + whole / 2) / whole) + "%";
}

RunExpectation Expect(const RunPlan& run, std::map<int, NounRow>& nouns, Choices& choices) {
  RunExpectation expected;
  for (std::size_t k = 0; k < run.nouns.size(); ++k) {
    const int number = static_cast<int>(k) + 1;
    const NounRecord& noun = Nouns()[number];
    const NounDoings& doings = run.nouns[k];
    NounRow& row = nouns[number];
    row.noun = noun.singular;
    ++row.reached;
    expected.lastQuestion = number;
    const std::array<const std::vector<int>*, 2> steps{&doings.spelling, &doings.pronunciation};
    const std::array<int, 2> rightCodes{static_cast<int>(noun.spelling),
                                        static_cast<int>(noun.pronunciation)};
    for (int step = 0; step < 2; ++step) {
      const std::vector<int>& codes = *steps[step];
      const bool answered = !codes.empty() && codes.back() == rightCodes[step];
      for (std::size_t i = 0; i < codes.size(); ++i) {
        if (step == 0 && expected.score < 0) expected.score = 0;  // the spelling screen's floor
        const bool right = codes[i] == rightCodes[step];
        expected.score += right ? 1 : -1;
        if (!right) {
          ++row.wrong[step];
          ++expected.wrong[step];
        }
        if (answered) ++choices[{step, rightCodes[step], codes[i]}];
      }
      if (!codes.empty()) {
        ++row.tried[step];
        ++expected.tried[step];
      }
      if (answered && codes.size() == 1) {
        ++row.firstTry[step];
        ++expected.firstTry[step];
      }
    }
    if (!doings.answers.empty()) {
      ++row.tried[2];
      ++expected.tried[2];
    }
    for (std::size_t i = 0; i < doings.answers.size(); ++i) {
      const bool right = doings.answers[i] == noun.blankWord;
      expected.score += right ? 1 : -1;
      if (right) {
        ++row.finished;
        if (i == 0) {
          ++row.firstTry[2];
          ++expected.firstTry[2];
        }
      } else {
        row.wrong[2] += WrongTriesOfAnswer(doings.answers[i]);
        expected.wrong[2] += WrongTriesOfAnswer(doings.answers[i]);
      }
    }
  }
  return expected;
}

std::string Line(std::vector<std::string> fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string field = fields[i];
    if (field.find_first_of(",\"") != std::string::npos) {
      std::string quoted = "\"";
      for (const char c : field) {
        quoted += c;
        if (c == '"') quoted += '"';
      }
      field = quoted + "\"";
    }
    line += (i == 0 ? "" : ",") + field;
  }
  return line + "\r\n";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- The runs. ----

std::vector<NounPlan> RightAtFirstTryUpTo(int last) {
  std::vector<NounPlan> plans;
  for (int number = 1; number <= last; ++number) plans.push_back(RightAtFirstTry(Nouns()[number]));
  return plans;
}

class ClassReportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new fs::path(FreshFolder("class"));
    // MUSEUM (2, 2), CLASS (1, 3), DOCTOR (2, 2), NAME (2, 2) are nouns 1 to 4.
    const std::vector<NounPlan> annaFirst = {
        {{1, 2}, {3, 2}, {"MUSEUMS", "MUSEUM"}, ""},
        {{2, 4, 1}, {3}, {"CLASSES"}, ""},
        {{2}, {kKeyDuringRisingLabel, 2}, {"", "DOCTOR", "DOCTORS"}, "X"},
    };
    plans_ = new std::vector<RunPlan>{
        // Stopped at noun 4's first spelling marker: its line holds the opening alone.
        PlannedRun("ANNA", "OPA", annaFirst, {{}}, "await @19,2 XXXXX\nkey F10\n"),
        // The same student again: the first run's file is kept as a numbered backup. Stopped
        // in the pause after the sentence's hint, CLASS answered wrong once.
        PlannedRun("ANNA", "OPA", RightAtFirstTryUpTo(1), {{{1}, {3}, {"CLASS"}}},
                   StopMarkerAt(1) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(3) +
                       "await @21,1   AND COMPLETE\ntype CLASS\nkey Enter\nawait THESE LETTERS\n"
                       "key Enter\nwait 100\nkey F10\n"),
        // Two wrong sounds after the right spelling: a score below zero at the stop.
        PlannedRun("BERT", "OPC", {}, {{{2}, {1, 3}, {}}},
                   StopMarkerAt(2) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(1) +
                       "await @15,10 WRONG\nwait 3001\n" + StopMarkerAt(3) +
                       "await @15,10 WRONG\nwait 3001\nawait @19,2 XXXXX\nkey F10\n"),
        // Answers that hold the marks' own words.
        PlannedRun("DORA", "OPD", {{{2}, {2}, {"X RIGHT", "MUSEUM WRONG", "MUSEUM"}, ""}}, {{}},
                   "await @19,2 XXXXX\nkey F10\n"),
        // The whole list, each step right at once.
        PlannedRun("EVA", "OPE", RightAtFirstTryUpTo(95)),
    };
    plans_->back().finishesList = true;
    for (const RunPlan& run : *plans_) {
      const ScriptRun done = RunLexomar(run.script, *folder_);
      ASSERT_EQ(done.exitStatus, 0) << run.loginName << ": " << done.err;
    }
    // F10 on the title screen, before anyone signed in: ".VK1" with no student.
    const ScriptRun early = RunLexomar(
        "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey F10\n" + kToTheMenuEnd, *folder_);
    ASSERT_EQ(early.exitStatus, 0) << early.err;
  }

  static void TearDownTestSuite() {
    fs::remove_all(*folder_);
    delete folder_;
    delete plans_;
  }

  static ScriptRun Report(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "report");
    arguments.push_back(folder_->string());
    return RunLexomarCommand(arguments, *folder_);
  }

  // The date and time fields of a scores file's summary line.
  static std::pair<std::string, std::string> SavedAt(const std::string& name) {
    std::ifstream file(*folder_ / name, std::ios::binary);
    std::string summary;
    std::getline(file, summary);
    if (summary.size() < 36) {
      ADD_FAILURE() << "no scores file " << name;
      return {};
    }
    return {summary.substr(14, 10), summary.substr(28, 8)};
  }

  static fs::path* folder_;
  static std::vector<RunPlan>* plans_;
};

fs::path* ClassReportTest::folder_ = nullptr;
std::vector<RunPlan>* ClassReportTest::plans_ = nullptr;

TEST_F(ClassReportTest, EveryCsvValueIsWhatTheAnswersGive) {
  ASSERT_FALSE(HasFailure());
  std::map<int, NounRow> nouns;
  Choices choices;
  // The files as the saves named them, and the run each holds.
  const std::vector<std::pair<std::string, int>> files = {
      {".VK1", -1},     {"AANNA.VK1", 1}, {"AANNA.VK1.~1~", 0},
      {"CBERT.VK1", 2}, {"DDORA.VK1", 3}, {"EEVA.VK1", 4},
  };
  std::string runsCsv = Line({"file", "login_name", "class_section", "date", "time", "score",
                              "last_question", "finished", "spelling_wrong", "pronunciation_wrong",
                              "sentence_wrong", "noun_list", "spelling_first_try_share",
                              "pronunciation_first_try_share", "sentence_first_try_share"});
  for (const auto& [name, index] : files) {
    const auto [date, time] = SavedAt(name);
    // The CSV's dates are YYYY-MM-DD.
    const std::string isoDate =
        date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2);
    const std::string path = (*folder_ / name).string();
    if (index < 0) {
      // Before any noun, a run is of no list in particular.
      runsCsv += Line({path, "", "", isoDate, time, "0", "0", "no", "0", "0", "0", "", "", "", ""});
      continue;
    }
    const RunPlan& run = (*plans_)[static_cast<std::size_t>(index)];
    const RunExpectation expected = Expect(run, nouns, choices);
    runsCsv += Line({path, run.loginName, run.classSection, isoDate, time,
                     std::to_string(expected.score), std::to_string(expected.lastQuestion),
                     run.finishesList ? "yes" : "no", std::to_string(expected.wrong[0]),
                     std::to_string(expected.wrong[1]), std::to_string(expected.wrong[2]),
                     "built-in", Share(expected.firstTry[0], expected.tried[0]),
                     Share(expected.firstTry[1], expected.tried[1]),
                     Share(expected.firstTry[2], expected.tried[2])});
  }
  std::string nounsCsv = Line({"number", "noun", "runs_reached", "runs_finished", "spelling_wrong",
                               "pronunciation_wrong", "sentence_wrong", "spelling_first_try",
                               "pronunciation_first_try", "sentence_first_try", "spelling_tried",
                               "pronunciation_tried", "sentence_tried"});
  for (const auto& [number, row] : nouns) {
    nounsCsv += Line({std::to_string(number), row.noun, std::to_string(row.reached),
                      std::to_string(row.finished), std::to_string(row.wrong[0]),
                      std::to_string(row.wrong[1]), std::to_string(row.wrong[2]),
                      std::to_string(row.firstTry[0]), std::to_string(row.firstTry[1]),
                      std::to_string(row.firstTry[2]), std::to_string(row.tried[0]),
                      std::to_string(row.tried[1]), std::to_string(row.tried[2])});
  }
  std::string choicesCsv = Line({"step", "right_code", "chosen_code", "count"});
  for (int step = 0; step < 2; ++step) {
    const auto& labels = step == 0 ? kSpellingLabels : kPronunciationLabels;
    for (int right = 1; right <= 4; ++right) {
      for (int chosen = 1; chosen <= 4; ++chosen) {
        const auto found = choices.find({step, right, chosen});
        choicesCsv += Line({step == 0 ? "spelling" : "pronunciation", labels[right], labels[chosen],
                            std::to_string(found == choices.end() ? 0 : found->second)});
      }
    }
  }
  for (const auto& [table, expected] : std::vector<std::pair<std::string, std::string>>{
           {"runs", runsCsv}, {"nouns", nounsCsv}, {"choices", choicesCsv}}) {
    const ScriptRun report = Report({"--csv", table});
    EXPECT_EQ(report.exitStatus, 0) << table;
    EXPECT_EQ(report.err, "") << table;
    EXPECT_EQ(report.out, expected) << table;
  }
}

// The text: at most 80 columns; a row per run; each student's latest and best score, the
// latest being the file the last save wrote and the backup the older run.
TEST_F(ClassReportTest, TextReportGivesEachStudentsLatestAndBest) {
  ASSERT_FALSE(HasFailure());
  std::map<int, NounRow> nouns;
  Choices choices;
  const int annaFirst = Expect((*plans_)[0], nouns, choices).score;
  const int annaSecond = Expect((*plans_)[1], nouns, choices).score;
  ASSERT_NE(annaFirst, annaSecond);
  const ScriptRun report = Report({});
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  const std::vector<std::string> lines = SplitLines(report.out);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  const auto students = std::find(lines.begin(), lines.end(), "STUDENTS");
  ASSERT_NE(students, lines.end()) << report.out;
  const auto student = std::find_if(students, lines.end(), [](const std::string& line) {
    return line.starts_with("ANNA     OPA ");
  });
  ASSERT_NE(student, lines.end()) << report.out;
  std::istringstream fields(student->substr(17));
  int runs = 0, latest = 0, best = 0;
  fields >> runs >> latest >> best;
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(latest, annaSecond);
  EXPECT_EQ(best, std::max(annaFirst, annaSecond));
  // The run stopped before anyone signed in is no student's: listed apart, in no count.
  EXPECT_NE(report.out.find("RUNS 5, STUDENTS 4,"), std::string::npos) << report.out;
  const int runRows = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](auto& line) {
    return !line.starts_with("RUNS ") && (line.find(" STOPPED ") != std::string::npos ||
                                          line.find(" FINISHED ") != std::string::npos);
  }));
  EXPECT_EQ(runRows, 5) << report.out;
  const auto apart = std::find(lines.begin(), lines.end(),
                               "RUNS STOPPED BEFORE A LOGIN NAME WAS TYPED (IN NO COUNT BELOW)");
  ASSERT_NE(apart, lines.end()) << report.out;
  ASSERT_LT(apart + 2, lines.end());
  EXPECT_TRUE(apart[2].starts_with(".VK1 ")) << apart[2];
}

}  // namespace
}  // namespace lexomar::test
