// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/text_report.h"

#include "report/hardest_nouns.h"
#include "report/report_texts.h"

namespace lexomar {

namespace {

constexpr std::array<Step, kSteps> kAllSteps{Step::kSpelling, Step::kPronunciation,
                                             Step::kSentence};

// The first-try columns, under their headings; a row fills 80 columns.
constexpr std::array<std::size_t, kSteps> kRateWidths{8, 7, 9};

std::string NameOrDash(const std::string& bytes) {
  return bytes.empty() ? "-" : DrillText(bytes);
}

std::string HowFar(const RunRow& run) {
  if (run.lastQuestion == 0) return "NOT BEGUN";
  return std::to_string(run.lastQuestion) + (run.finished ? " FINISHED" : " STOPPED");
}

void AppendRuns(std::string& text, const ClassReport& report) {
  text += "RUNS" + std::string(52, ' ') + "RIGHT AT THE FIRST TRY\n";
  text += Fit("LOGIN", 9) + Fit("SECTION", 8) + Fit("SAVED", 20) + Fit("SCORE", 6, true) + " " +
          Fit("QUESTION", 12) + Fit("SPELLING", kRateWidths[0], true) +
          Fit("SOUND", kRateWidths[1], true) + Fit("SENTENCE", kRateWidths[2], true) + "\n";
  for (const RunRow& run : report.runs()) {
    text += Fit(NameOrDash(run.loginName), 8) + " " + Fit(NameOrDash(run.classSection), 7) + " " +
            run.date + " " + run.time + " " + Fit(std::to_string(run.score), 6, true) + " " +
            Fit(HowFar(run), 12);
    for (int step = 0; step < kSteps; ++step) {
      text += Fit(Percent(run.firstTryRight[step], run.answered[step]), kRateWidths[step], true);
    }
    text += "\n";
  }
}

void AppendSummary(std::string& text, const ClassReport& report) {
  const std::vector<StudentSummary> students = report.students();
  text += "\nRUNS " + std::to_string(report.runs().size()) + ", STUDENTS " +
          std::to_string(students.size()) + ", MEAN SCORE " + OneDecimal(report.meanScore()) +
          ", MEDIAN SCORE " + OneDecimal(report.medianScore()) + "\n";
  text += "\nSTUDENTS\n" + Fit("LOGIN", 9) + Fit("SECTION", 8) + Fit("RUNS", 5, true) +
          Fit("LATEST", 8, true) + Fit("BEST", 7, true) + "\n";
  for (const StudentSummary& student : students) {
    text += Fit(NameOrDash(student.loginName), 8) + " " + Fit(NameOrDash(student.classSection), 7) +
            " " + Fit(std::to_string(student.runs), 5, true) +
            Fit(std::to_string(student.latestScore), 8, true) +
            Fit(std::to_string(student.bestScore), 7, true) + "\n";
  }
}

void AppendHardestNouns(std::string& text, const std::vector<NounTally>& nouns) {
  text += "\nTHE HARDEST NOUNS: WRONG TRIES PER STEP\n    ";
  std::array<std::vector<NounTally>, kSteps> hardest;
  for (const Step step : kAllSteps) {
    const auto index = static_cast<std::size_t>(step);
    hardest[index] = HardestNouns(nouns, step);
    text += Fit(step == Step::kSpelling        ? "SPELLING"
                : step == Step::kPronunciation ? "SOUND"
                                               : "SENTENCE",
                24);
  }
  while (text.back() == ' ') text.pop_back();
  text += "\n";
  for (std::size_t rank = 0; rank < kHardestNouns; ++rank) {
    std::string row = Fit(std::to_string(rank + 1) + ".", 3, true) + " ";
    bool any = false;
    for (std::size_t index = 0; index < kSteps; ++index) {
      if (rank < hardest[index].size()) {
        const NounTally& noun = hardest[index][rank];
        row += Fit(DrillText(noun.singular), 17) +
               Fit(std::to_string(noun.wrongTries[index]), 5, true) + "  ";
        any = true;
      } else {
        row += std::string(24, ' ');
      }
    }
    if (!any) break;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
}

void AppendChoices(std::string& text, const ClassReport& report, Step step) {
  text += "\n";
  text += step == Step::kSpelling ? "SPELLING" : "ENDING SOUND";
  text += " CHOICES: A ROW FOR THE RIGHT CATEGORY, A COLUMN FOR THE ONE CHOSEN\n";
  text += Fit("RIGHT", 8);
  for (int code = 1; code <= kCategoryCodes; ++code) text += Fit(CodeLabel(step, code), 8, true);
  text += "\n";
  const ChoiceTable& table = report.choices(step);
  for (int right = 1; right <= kCategoryCodes; ++right) {
    text += Fit(CodeLabel(step, right), 8);
    for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
      text += Fit(std::to_string(table[right][chosen]), 8, true);
    }
    text += "\n";
  }
}

}  // namespace

std::string TextReport(const ClassReport& report) {
  std::string text;
  AppendRuns(text, report);
  AppendSummary(text, report);
  AppendHardestNouns(text, report.nouns());
  AppendChoices(text, report, Step::kSpelling);
  AppendChoices(text, report, Step::kPronunciation);
  return text;
}

}  // namespace lexomar
