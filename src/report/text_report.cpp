// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/text_report.h"

#include "report/hardest_nouns.h"
#include "report/report_texts.h"

namespace lexomar {

namespace {

// Builds the whole class report as one string: TextReport hands it from section to section, and
// each adds its lines at the end. Tables are made of cells that Fit cuts and pads, so a long name
// cannot push the columns after it out of place. Heading rows carry their own widths, which must
// add up to the same columns as the rows below them. Names pass through DrillText or ShownName
// before they are fitted, so that widths count characters and not raw bytes.
constexpr std::array<Step, kSteps> kAllSteps{Step::kSpelling, Step::kPronunciation,
                                             Step::kSentence};

// Only Wrapped uses this limit; the tables keep to the page through the widths of their own cells.
constexpr std::size_t kPageColumns = 80;
// The first-try columns of the runs, under their headings; a row fills 80 columns.
constexpr std::array<std::size_t, kSteps> kRateWidths{6, 6, 5};

// Emptiness is tested on the raw bytes; a dash keeps an empty cell from looking like a printing
// slip.
std::string NameOrDash(const std::string& bytes) {
  return bytes.empty() ? "-" : DrillText(bytes);
}

// The folder is dropped because a table row has only 15 columns for the name.
std::string FileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return ShownName(slash == path.npos ? path : path.substr(slash + 1));
}

std::string HowFar(const RunRow& run) {
  switch (run.end) {
    case RunEnd::kFinished:
      return "FINISHED";
    case RunEnd::kStopped:
      return "STOPPED";
    case RunEnd::kUnknownList:
      break;
  }
  return "NO LIST";
}

// `items` after `heading`, apart by ", ", on as many lines of 80 columns as they take; an item
// too long for a line is cut.
std::string Wrapped(const std::string& heading, const std::vector<std::string>& items) {
  std::string text = heading;
  std::size_t column = Columns(heading);
  const std::string indent(4, ' ');
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma joins its item before the width is taken, so it is counted and cannot end up alone
    // on the next line.
    std::string item = items[i] + (i + 1 < items.size() ? "," : "");
    const std::size_t width = Columns(item);
    // The 1 is the blank before the item: at column 70 an item of 12 would need 83 columns, so it
    // moves to a new line. A line that holds nothing beyond the indent is not broken again.
    if (column + 1 + width > kPageColumns && column > indent.size()) {
      text += "\n" + indent;
      column = indent.size();
    } else {
      text += ' ';
      ++column;
    }
    // An item can still be too wide here only near the start of a line; after the indent 76
    // columns are left. The cut takes the item's comma with it.
    if (column + width > kPageColumns) item = Fit(item, kPageColumns - column);
    text += item;
    column += Columns(item);
  }
  return text + "\n";
}

void AppendCover(std::string& text, const ClassReport& report) {
  const ReportCover& cover = report.cover();
  text += "LEXOMAR CLASS REPORT" + (cover.madeAt.empty() ? "" : ", MADE " + cover.madeAt) + "\n";
  std::vector<std::string> paths;
  for (const std::string& path : cover.paths) paths.push_back(ShownName(path));
  if (!paths.empty()) text += Wrapped("READ FROM:", paths);
  std::vector<std::string> lists;
  for (const KnownNounList& list : report.lists()) lists.push_back(ShownName(list.name));
  text += Wrapped("NOUN LISTS:", lists);
  text += "FILES READ " + std::to_string(cover.filesRead) + ", LEFT OUT " +
          std::to_string(cover.filesLeftOut) +
          (cover.filesLeftOut > 0 ? " (EACH NAMED ON STANDARD ERROR)" : "") + "\n\n";
}

void AppendRuns(std::string& text, const ClassReport& report) {
  // The 33 characters of the title and 30 blanks make 63 columns, so RIGHT AT FIRST begins right
  // above the three rate columns, which take the last 17 of 80.
  text += "RUNS IN THE ORDER THEY WERE SAVED" + std::string(30, ' ') + "RIGHT AT FIRST\n";
  // FILE, LOGIN and SEC are one column wider here than the cells in the rows, where a separate
  // blank follows each cell.
  text += Fit("FILE", 16) + Fit("LOGIN", 9) + Fit("SEC", 4) + Fit("SAVED", 16) +
          Fit("SCORE", 5, true) + Fit("Q", 4, true) + " " + Fit("END", 8) +
          Fit("SPELL", kRateWidths[0], true) + Fit("SOUND", kRateWidths[1], true) +
          Fit("SENT", kRateWidths[2], true) + "\n";
  bool unknownList = false;
  std::vector<RunRow> withoutLogin;
  for (const RunRow& run : report.runsBySaved()) {
    // Runs without a login name are held back for a list of their own below the table, in the
    // order they were met.
    if (!run.hasLogin) {
      withoutLogin.push_back(run);
      continue;
    }
    // Once set, the flag stays set, so the note on unknown lists is printed once however many runs
    // need it.
    unknownList = unknownList || run.end == RunEnd::kUnknownList;
    // MM-DD-YYYY HH:MM: the seconds tell two saves apart only in the CSV.
    text += Fit(FileName(run.file), 15) + " " + Fit(NameOrDash(run.loginName), 8) + " " +
            Fit(NameOrDash(run.classSection), 3) + " " + Fit(run.date + " " + run.time, 16) +
            Fit(std::to_string(run.score), 5, true) +
            Fit(run.lastQuestion == 0 ? "-" : std::to_string(run.lastQuestion), 4, true) + " " +
            Fit(HowFar(run), 8);
    for (int step = 0; step < kSteps; ++step) {
      // Even "100%" leaves a blank in the narrowest of these columns, and a step with no tries
      // shows "-".
      text += Fit(Percent(run.firstTryRight[step], run.tried[step]), kRateWidths[step], true);
    }
    text += "\n";
  }
  text += "RIGHT AT FIRST: OF THE QUESTIONS TRIED AT A STEP, THE SHARE RIGHT AT ONCE.\n";
  if (unknownList) {
    text += "NO LIST: THE NOUNS ARE OF NO LIST THE REPORT KNOWS; NAME IT WITH --nouns FILE.\n";
  }
  if (!withoutLogin.empty()) {
    text += "\nRUNS STOPPED BEFORE A LOGIN NAME WAS TYPED (IN NO COUNT BELOW)\n" + Fit("FILE", 16) +
            "SAVED\n";
    for (const RunRow& run : withoutLogin) {
      text += Fit(FileName(run.file), 15) + " " + run.date + " " + run.time + "\n";
    }
  }
}

void AppendSummary(std::string& text, const ClassReport& report) {
  const std::vector<StudentSummary> students = report.students();
  // Only runs with a login name are counted here, in keeping with the heading over the runs held
  // back above.
  text += "\nRUNS " + std::to_string(report.runsWithLogin()) + ", STUDENTS " +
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
  // The four blanks at the end stand over the rank cell, "10." and a blank, of the rows below.
  text += "\nTHE HARDEST NOUNS: THE SHARE OF TRIES THAT WERE WRONG, AND THE RUNS THAT TRIED\n    ";
  std::array<std::vector<NounTally>, kSteps> hardest;
  for (const Step step : kAllSteps) {
    // The enumerator's value serves as the index, and the rows below go back from index to step
    // through kAllSteps, so the order of that array must match the values.
    const auto index = static_cast<std::size_t>(step);
    hardest[index] = HardestNouns(nouns, step);
    // Each heading takes 13 + 12 = 25 columns, the same as a filled cell below: 13 + 5 + 5 + 2.
    text += Fit(step == Step::kSpelling        ? "SPELLING"
                : step == Step::kPronunciation ? "SOUND"
                                               : "SENTENCE",
                13) +
            "WRONG RUNS  ";
  }
  while (text.back() == ' ') text.pop_back();
  text += "\n";
  for (std::size_t rank = 0; rank < kHardestNouns; ++rank) {
    std::string row = Fit(std::to_string(rank + 1) + ".", 3, true) + " ";
    bool any = false;
    for (std::size_t index = 0; index < kSteps; ++index) {
      if (rank < hardest[index].size()) {
        const NounTally& noun = hardest[index][rank];
        row += Fit(DrillText(noun.singular), 13) +
               Fit(Percent(noun.wrongTries[index], TriesAt(noun, kAllSteps[index])), 5, true) +
               Fit(std::to_string(noun.tried[index]), 5, true) + "  ";
        any = true;
      } else {
        // A step whose list is shorter leaves a gap as wide as a filled cell, so that the steps to
        // its right stay in their columns.
        row += std::string(25, ' ');
      }
    }
    // When no list reaches this rank, none reaches a later one, so the table ends early.
    if (!any) break;
    while (!row.empty() && row.back() == ' ') row.pop_back();
    text += row + "\n";
  }
}

void AppendChoices(std::string& text, const ClassReport& report, Step step) {
  text += "\n";
  // Any step but spelling would be headed ENDING SOUND, so this is to be called only for the two
  // steps that TextReport passes.
  text += step == Step::kSpelling ? "SPELLING" : "ENDING SOUND";
  text += " CHOICES: A ROW FOR THE RIGHT CATEGORY, A COLUMN FOR THE ONE CHOSEN\n";
  text += Fit("RIGHT", 8);
  // Category codes start at 1, so row 0 and column 0 of the table are not shown.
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
  AppendCover(text, report);
  AppendRuns(text, report);
  AppendSummary(text, report);
  AppendHardestNouns(text, report.nouns());
  AppendChoices(text, report, Step::kSpelling);
  AppendChoices(text, report, Step::kPronunciation);
  return text;
}

}  // namespace lexomar
