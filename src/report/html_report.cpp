// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "report/csv_report.h"
#include "report/hardest_nouns.h"
#include "report/report_texts.h"

namespace lexomar {

namespace {

// Renders a ClassReport as one HTML page with its style and SVG charts written inline. HtmlReport
// takes the sorted rows from the report once and passes them to a function per chart or table,
// each returning finished markup that is appended in page order. The small helpers for cells,
// rectangles and labels paste their text in as it is, so names and paths are escaped before they
// get there. Two of the charts need at least one row, which HtmlReport checks before it calls
// them.
constexpr std::array<Step, kSteps> kAllSteps{Step::kSpelling, Step::kPronunciation,
                                             Step::kSentence};
// Titles and colours are indexed by the value of Step, so their order must stay that of the enum.
constexpr std::array<std::string_view, kSteps> kStepTitles{"Spelling", "Ending sound", "Sentence"};
constexpr std::array<std::string_view, kSteps> kStepColours{"#2a6fb0", "#b0452a", "#3a8a3a"};
// The charts' width in SVG units: the width of an A4 page less its margins, at 96 per inch.
constexpr int kChartWidth = 680;

// The break rules keep a row or chart from being split between printed pages, and the header group
// repeats a table's headings on each page. A file cell has normal word breaking so that it wraps
// at the break points FileCell puts in.
constexpr std::string_view kStyle = R"(
@page { size: A4; margin: 14mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10pt; color: #111;
       max-width: 182mm; margin: 8mm auto; }
h1 { font-size: 16pt; margin: 0 0 4px; }
h2 { font-size: 12pt; margin: 16px 0 4px; border-bottom: 1px solid #999; }
h2, p.lead { break-after: avoid; page-break-after: avoid; }
p.cover { margin: 0 0 4px; font-size: 9pt; color: #333; }
p.summary { margin: 2px 0 8px; }
table { border-collapse: collapse; margin: 4px 0 10px; }
th, td { border: 1px solid #bbb; padding: 1px 6px; text-align: left; }
th { background: #eee; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr, figure, svg { break-inside: avoid; page-break-inside: avoid; }
thead { display: table-header-group; }
figure { margin: 4px 0 10px; }
figcaption { font-size: 9pt; color: #444; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font-family: "DejaVu Sans", Arial, sans-serif; fill: #111; }
.grids { display: flex; gap: 24px; flex-wrap: wrap; }
table.wide { font-size: 8.5pt; }
td.file { overflow-wrap: normal; word-break: normal; max-width: 45mm; }
td.saved { white-space: nowrap; }
table.wide th { font-size: 8pt; }
rect.cell { stroke: #ccc; stroke-width: 1; }
)";

// There is one overload for int and one for long. A size_t fits neither better than the other and
// would not compile, which is why sizes are cast before the call.
std::string Num(int value) {
  return std::to_string(value);
}

std::string Num(long value) {
  return std::to_string(value);
}

// `text` is taken as markup. The number flag only adds the class that aligns the cell to the
// right.
std::string Cell(const std::string& text, bool number = false) {
  return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

// Each pair is a heading and whether its column holds numbers; the flag should agree with the one
// given to the cells below it.
std::string Head(std::initializer_list<std::pair<std::string_view, bool>> columns) {
  std::string html = "<thead><tr>";
  for (const auto& [name, number] : columns) {
    html += std::string(number ? "<th class=\"n\">" : "<th>") + std::string(name) + "</th>";
  }
  return html + "</tr></thead>";
}

// An empty name shows as a dash, so that a blank cell is not mistaken for a fault in the table.
std::string Name(const std::string& bytes) {
  return bytes.empty() ? "&ndash;" : HtmlText(DrillText(bytes));
}

// A file's path that a narrow column may break only after a dot.
std::string FileCell(const std::string& path) {
  std::string html;
  // The path is escaped first and the break points are added after, or their own tags would be
  // escaped too. Going byte by byte is fine in UTF-8, where a dot is never part of a longer
  // character.
  for (const char c : HtmlText(ShownName(path))) {
    html += c;
    if (c == '.') html += "<wbr>";
  }
  return "<td class=\"file\">" + html + "</td>";
}

// `y` is the baseline of the text, and `anchor` says whether `x` is its start, middle or end.
std::string SvgText(int x, int y, const std::string& text, std::string_view anchor = "middle",
                    int size = 10) {
  return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + Num(size) +
         "\" text-anchor=\"" + std::string(anchor) + "\">" + text + "</text>";
}

// `fill` and `cssClass` go through a fixed buffer and must be short. The title is joined on
// afterwards and may have any length; browsers show it as a tip when the pointer rests on the
// rectangle.
std::string Rect(double x, double y, double width, double height, std::string_view fill,
                 const std::string& title = {}, std::string_view cssClass = {}) {
  char box[200];
  // The last three strings are the opening of the class attribute, its value and its closing
  // quote, all empty when there is no class.
  std::snprintf(box, sizeof box,
                R"(<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"%s%s%s)", x, y,
                width, height, std::string(fill).c_str(), cssClass.empty() ? "" : " class=\"",
                std::string(cssClass).c_str(), cssClass.empty() ? "" : "\"");
  std::string rect = box;
  if (title.empty()) return rect + "/>";
  return rect + "><title>" + title + "</title></rect>";
}

// The view box has the same size as the picture, so one unit is one pixel until the style sheet
// shrinks the chart to fit a narrower page.
std::string SvgOpen(int width, int height, const std::string& label) {
  return "<svg viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" width=\"" + Num(width) +
         "\" height=\"" + Num(height) + "\" role=\"img\" aria-label=\"" + label + "\">";
}

// The scores in bins of one width, at most 20 bins, a bar each.
std::string ScoreSpread(const std::vector<RunRow>& runs) {
  // `runs` must not be empty, since the first score starts both ends of the range.
  long low = runs.front().score;
  long high = low;
  for (const RunRow& run : runs) {
    low = std::min(low, run.score);
    high = std::max(high, run.score);
  }
  constexpr long kMaxBins = 20;
  // Divides the range by 20 and rounds up to the next whole width: scores from 0 to 100 give (100
  // + 20) / 20 = 6. When all scores are equal the width is 1.
  const long binWidth = std::max(1L, (high - low + kMaxBins) / kMaxBins);
  // Moves the start down to a multiple of the bin width. The second remainder is for negative
  // scores, where C++ gives a negative remainder: for -7 and width 5 it turns -2 into 3, and the
  // start becomes -10 rather than -5, which would lie above the lowest score.
  const long first = low - ((low % binWidth) + binWidth) % binWidth;
  const long bins = (high - first) / binWidth + 1;
  std::vector<long> counts(static_cast<std::size_t>(bins), 0);
  // No score is below `first`, so the division rounds down to a valid index.
  for (const RunRow& run : runs) ++counts[static_cast<std::size_t>((run.score - first) / binWidth)];
  // At least 1, because every run was counted in some bin; the bar heights are divided by it.
  const long most = *std::max_element(counts.begin(), counts.end());

  constexpr int kHeight = 170, kTop = 16, kBottom = 136, kLeft = 30;
  // A few bins get bars of a width they would have among more.
  constexpr double kWidestBar = 60;
  // The bars share 640 units: 16 bins get 40 each, while 4 bins would get 160 and are held to 60.
  const double slot = std::min(
      kWidestBar, static_cast<double>(kChartWidth - kLeft - 10) / static_cast<double>(bins));
  std::string svg = SvgOpen(kChartWidth, kHeight, "The spread of scores");
  svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kBottom) + "\" x2=\"" +
         Num(kChartWidth - 10) + "\" y2=\"" + Num(kBottom) + "\" stroke=\"#555\"/>";
  for (long bin = 0; bin < bins; ++bin) {
    const long count = counts[static_cast<std::size_t>(bin)];
    const long from = first + bin * binWidth;
    // The upper end is inclusive: a bin from 6 with width 6 reads 6 to 11. With width 1 the single
    // score is enough.
    const std::string range =
        binWidth == 1 ? Num(from) : Num(from) + "&ndash;" + Num(from + binWidth - 1);
    // The fullest bin takes the whole 120 units between top and base line; a bin with 3 runs where
    // the fullest has 4 gets 90.
    const double height = static_cast<double>(kBottom - kTop) * static_cast<double>(count) /
                          static_cast<double>(most);
    const double x = kLeft + static_cast<double>(bin) * slot;
    // SVG counts y downwards, so a bar begins at the base line less its height. Two units are left
    // free on each side, which parts neighbouring bars by four.
    svg += Rect(x + 2, kBottom - height, slot - 4, height, "#2a6fb0",
                range + ": " + Num(count) + (count == 1 ? " run" : " runs"));
    const int middle = static_cast<int>(x + slot / 2);
    if (count > 0) svg += SvgText(middle, static_cast<int>(kBottom - height) - 3, Num(count));
    // With many bins every other one is named, by where it starts.
    if (bins <= 10) {
      svg += SvgText(middle, kBottom + 14, range);
    } else if (bin % 2 == 0) {
      svg += SvgText(static_cast<int>(x), kBottom + 14, Num(from), "start", 9);
    }
  }
  svg += SvgText(kChartWidth / 2, kHeight - 4, "score (number of runs above each bar)");
  return svg + "</svg>";
}

// One panel a step, a bar a noun, all on one scale.
std::string WrongTriesPerNoun(const std::vector<NounTally>& nouns) {
  // Starts at 1, not 0, so that the heights can be divided by it even when no noun went wrong. One
  // maximum over all steps keeps the three panels comparable.
  int most = 1;
  for (const NounTally& noun : nouns) {
    for (const int wrong : noun.wrongTries) most = std::max(most, wrong);
  }
  constexpr int kPanel = 78, kLeft = 96, kTitle = 14, kAxis = 16;
  const int height = kSteps * kPanel + kAxis + 6;
  // A few nouns get bars of the width they would have among many.
  constexpr double kWidestSlot = 12;
  // `nouns` must not be empty. The bars share 578 units: 100 nouns get 5.78 each, and fewer than
  // 49 are held to 12.
  const double slot = std::min(kWidestSlot, static_cast<double>(kChartWidth - kLeft - 6) /
                                                static_cast<double>(nouns.size()));
  std::string svg = SvgOpen(kChartWidth, height, "Wrong tries per noun in each step");
  for (const Step step : kAllSteps) {
    const auto index = static_cast<std::size_t>(step);
    // The panels stand one below the other, starting at 0, 78 and 156; each base line lies 72
    // below its start.
    const int top = static_cast<int>(index) * kPanel;
    const int bottom = top + kPanel - 6;
    svg += SvgText(4, top + kTitle, std::string(kStepTitles[index]), "start", 11);
    svg += SvgText(4, top + kTitle + 14, "most: " + Num(most), "start", 9);
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(bottom) + "\" x2=\"" +
           Num(kChartWidth - 6) + "\" y2=\"" + Num(bottom) + "\" stroke=\"#555\"/>";
    for (std::size_t k = 0; k < nouns.size(); ++k) {
      const int wrong = nouns[k].wrongTries[index];
      if (wrong == 0) continue;
      // The highest bar is 68 units, which keeps it 4 below the top of its panel.
      const double barHeight = static_cast<double>(bottom - top - 4) * static_cast<double>(wrong) /
                               static_cast<double>(most);
      // A bar fills 80 percent of its slot with a tenth free on each side, but is never thinner
      // than one unit, so that it can still be seen among very many nouns.
      svg += Rect(
          kLeft + static_cast<double>(k) * slot + slot * 0.1, bottom - barHeight,
          std::max(slot * 0.8, 1.0), barHeight, kStepColours[index],
          Num(nouns[k].number) + " " + HtmlText(DrillText(nouns[k].singular)) + ": " + Num(wrong));
    }
  }
  // The noun numbers under the last panel, every tenth.
  const int axis = kSteps * kPanel + 6;
  for (std::size_t k = 0; k < nouns.size(); ++k) {
    // Goes by the noun's own number, not its place in the row, because nouns no run reached are
    // missing here. The first noun is labelled whatever its number, to show where the axis starts.
    if (nouns[k].number % 10 != 0 && k != 0) continue;
    // Half a slot is added to put the number under the middle of its bar.
    svg += SvgText(static_cast<int>(kLeft + (static_cast<double>(k) + 0.5) * slot), axis,
                   Num(nouns[k].number), "middle", 9);
  }
  svg += SvgText(4, axis, "noun number", "start", 9);
  return svg + "</svg>";
}

// Rows the right category, columns the one chosen; the darker, the more often.
std::string ChoiceGrid(const ClassReport& report, Step step) {
  const ChoiceTable& table = report.choices(step);
  // Starts at 1 so that a grid with no choices can still be divided by it. The maximum takes in
  // the diagonal and this step alone, so shades cannot be compared between the two grids.
  long most = 1;
  for (int right = 1; right <= kCategoryCodes; ++right) {
    for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
      most = std::max(most, table[right][chosen]);
    }
  }
  constexpr int kCell = 50, kLeft = 62, kTop = 40;
  // The labels on the left, four cells of 50 and a margin of 8 make a width of 270; the height is
  // 248.
  const int size = kLeft + kCategoryCodes * kCell + 8;
  const std::string title = std::string(kStepTitles[static_cast<std::size_t>(step)]);
  std::string svg = SvgOpen(size, kTop + kCategoryCodes * kCell + 8, title + " choices");
  svg += SvgText(kLeft + kCategoryCodes * kCell / 2, 12, "chosen", "middle", 10);
  for (int code = 1; code <= kCategoryCodes; ++code) {
    const std::string label(CodeLabel(step, code));
    // The same label heads the column and the row of its code. Column labels are centred over
    // their cells, and row labels end 8 units before the grid.
    svg += SvgText(kLeft + (code - 1) * kCell + kCell / 2, kTop - 8, label, "middle", 11);
    svg += SvgText(kLeft - 8, kTop + (code - 1) * kCell + kCell / 2 + 4, label, "end", 11);
  }
  svg += SvgText(4, kTop - 8, "right", "start", 10);
  for (int right = 1; right <= kCategoryCodes; ++right) {
    for (int chosen = 1; chosen <= kCategoryCodes; ++chosen) {
      const long count = table[right][chosen];
      const double share = static_cast<double>(count) / static_cast<double>(most);
      const int x = kLeft + (chosen - 1) * kCell;
      const int y = kTop + (right - 1) * kCell;
      char fill[40];
      // From white to a deep blue; right choices (the diagonal) in green.
      const bool diagonal = right == chosen;
      // Each colour channel is lowered from 255 in step with the share. At a share of 0 both kinds
      // are white; at 1 a wrong choice is rgb(40,105,195) and a right one rgb(55,160,70).
      std::snprintf(fill, sizeof fill, "rgb(%d,%d,%d)",
                    static_cast<int>(255 - share * (diagonal ? 200 : 215)),
                    static_cast<int>(255 - share * (diagonal ? 95 : 150)),
                    static_cast<int>(255 - share * (diagonal ? 185 : 60)));
      // Cells are placed every 50 units but drawn 48 wide, which leaves a narrow gap between them.
      svg += Rect(x, y, kCell - 2, kCell - 2, fill,
                  "right " + std::string(CodeLabel(step, right)) + ", chosen " +
                      std::string(CodeLabel(step, chosen)) + ": " + Num(count),
                  "cell");
      // Written out here because SvgText has no way to set a style. White digits on dark cells
      // need the style attribute: the page's own rule for SVG text would win over a plain fill
      // attribute.
      svg += "<text x=\"" + Num(x + kCell / 2 - 1) + "\" y=\"" + Num(y + kCell / 2 + 4) +
             "\" font-size=\"12\" text-anchor=\"middle\"" +
             (share > 0.55 ? " style=\"fill:#fff\"" : "") + ">" + Num(count) + "</text>";
    }
  }
  return svg + "</svg>";
}

std::string RunsTable(const std::vector<RunRow>& runs) {
  std::string html = "<table class=\"wide\">" +
                     Head({{"File", false},
                           {"Login", false},
                           {"Section", false},
                           {"Saved", false},
                           {"Score", true},
                           {"Question", true},
                           {"Finished", false},
                           {"Spelling right first", true},
                           {"Sound right first", true},
                           {"Sentence right first", true}}) +
                     "<tbody>";
  for (const RunRow& run : runs) {
    // The caller passes all runs. Those without a login are skipped here and listed by
    // WithoutLoginTable, so each run stands in exactly one of the two tables.
    if (!run.hasLogin) continue;
    html += "<tr>" + FileCell(run.file) + Cell(Name(run.loginName)) + Cell(Name(run.classSection)) +
            "<td class=\"saved\">" + run.date + "<br>" + run.time + "</td>" +
            Cell(Num(run.score), true) + Cell(Num(run.lastQuestion), true) +
            Cell(std::string(RunEndName(run.end)));
    for (int step = 0; step < kSteps; ++step) {
      // The share is taken over the questions tried at this step, not over all questions the run
      // reached.
      html += Cell(Percent(run.firstTryRight[step], run.tried[step]), true);
    }
    html += "</tr>";
  }
  return html + "</tbody></table>";
}

// The counterpart of RunsTable, with only the file and the time of saving, as these runs have no
// name and their tries were not counted.
std::string WithoutLoginTable(const std::vector<RunRow>& runs) {
  std::string html = "<table>" + Head({{"File", false}, {"Saved", false}}) + "<tbody>";
  for (const RunRow& run : runs) {
    if (run.hasLogin) continue;
    html += "<tr>" + FileCell(run.file) + Cell(run.date + " " + run.time) + "</tr>";
  }
  return html + "</tbody></table>";
}

std::string StudentsTable(const std::vector<StudentSummary>& students) {
  std::string html = "<table>" +
                     Head({{"Login", false},
                           {"Section", false},
                           {"Runs", true},
                           {"Latest score", true},
                           {"Best score", true}}) +
                     "<tbody>";
  for (const StudentSummary& student : students) {
    // The rows keep the order they come in, by login name and then by section.
    html += "<tr>" + Cell(Name(student.loginName)) + Cell(Name(student.classSection)) +
            Cell(Num(student.runs), true) + Cell(Num(student.latestScore), true) +
            Cell(Num(student.bestScore), true) + "</tr>";
  }
  return html + "</tbody></table>";
}

// Puts three separate rankings side by side, so the nouns in one row have nothing in common but
// their rank. The longest ranking sets the number of rows.
std::string HardestTable(const std::vector<NounTally>& nouns) {
  std::array<std::vector<NounTally>, kSteps> hardest;
  std::size_t rows = 0;
  for (const Step step : kAllSteps) {
    const auto index = static_cast<std::size_t>(step);
    hardest[index] = HardestNouns(nouns, step);
    rows = std::max(rows, hardest[index].size());
  }
  if (rows == 0) return "<p>No wrong tries.</p>";
  std::string html = "<table>" +
                     Head({{"", true},
                           {"Spelling", false},
                           {"wrong", true},
                           {"runs", true},
                           {"Ending sound", false},
                           {"wrong", true},
                           {"runs", true},
                           {"Sentence", false},
                           {"wrong", true},
                           {"runs", true}}) +
                     "<tbody>";
  for (std::size_t rank = 0; rank < rows; ++rank) {
    html += "<tr>" + Cell(Num(static_cast<long>(rank) + 1), true);
    for (std::size_t index = 0; index < kSteps; ++index) {
      if (rank < hardest[index].size()) {
        const NounTally& noun = hardest[index][rank];
        // The percentage is of all tries at the step, right ones included: 3 wrong tries and 1
        // right answer give 3 of 4. The number beside it counts runs, not tries.
        html += Cell(HtmlText(DrillText(noun.singular))) +
                Cell(Percent(noun.wrongTries[index], TriesAt(noun, kAllSteps[index])), true) +
                Cell(Num(noun.tried[index]), true);
      } else {
        // A ranking that has run out still needs its three cells, or those of the next step would
        // slide under the wrong headings.
        html += Cell("") + Cell("") + Cell("");
      }
    }
    html += "</tr>";
  }
  return html + "</tbody></table>";
}

std::string NounsTable(const std::vector<NounTally>& nouns) {
  std::string html = "<table class=\"wide\">" +
                     Head({{"#", true},
                           {"Noun", false},
                           {"Reached", true},
                           {"Finished", true},
                           {"Spelling wrong", true},
                           {"Sound wrong", true},
                           {"Sentence wrong", true},
                           {"Spelling right first", true},
                           {"Sound right first", true},
                           {"Sentence right first", true},
                           {"Spelling tried", true},
                           {"Sound tried", true},
                           {"Sentence tried", true}}) +
                     "<tbody>";
  for (const NounTally& noun : nouns) {
    html += "<tr>" + Cell(Num(noun.number), true) + Cell(HtmlText(DrillText(noun.singular))) +
            Cell(Num(noun.runsReached), true) + Cell(Num(noun.runsFinished), true);
    // Each loop writes three cells in the order of Step, which is how the headings above are
    // grouped: wrong, right first, tried. Changing the order of the loops means changing the
    // headings too.
    for (const int wrong : noun.wrongTries) html += Cell(Num(wrong), true);
    for (const int first : noun.firstTryRight) html += Cell(Num(first), true);
    for (const int tried : noun.tried) html += Cell(Num(tried), true);
    html += "</tr>";
  }
  return html + "</tbody></table>";
}

// What the report covers: the paths, when it was made, the noun lists, the files.
std::string CoverText(const ClassReport& report) {
  const ReportCover& cover = report.cover();
  // Joins names with a comma and a blank; each is turned into its shown form and then escaped, so
  // the result can go straight into the page.
  const auto joined = [](const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
      list += (list.empty() ? "" : ", ") + HtmlText(ShownName(name));
    return list;
  };
  std::vector<std::string> lists;
  for (const KnownNounList& list : report.lists()) lists.push_back(list.name);
  std::string text;
  // The paths and the time are left out when they were not set, as in a report whose cover was
  // never filled in.
  if (!cover.paths.empty()) text += "Of " + joined(cover.paths) + "; ";
  if (!cover.madeAt.empty()) text += "made " + cover.madeAt + "; ";
  text += "noun lists: " + joined(lists) + "; " + Num(cover.filesRead) +
          (cover.filesRead == 1 ? " file" : " files") + " read, " + Num(cover.filesLeftOut) +
          " left out.";
  // Whichever part comes first begins the sentence, so "made" or "noun lists" may need its
  // capital. The noun lists are written in every case, so there is a first character. The cast to
  // unsigned char is needed because toupper is undefined for negative values.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return "<p class=\"cover\">" + text + "</p>\n";
}

}  // namespace

// The signed-in runs are copied out because the summary and the score chart leave the others
// aside. RunsTable still gets the full list and does its own skipping.
std::string HtmlReport(const ClassReport& report) {
  const std::vector<RunRow> runs = report.runs();
  std::vector<RunRow> signedIn;
  for (const RunRow& run : runs) {
    if (run.hasLogin) signedIn.push_back(run);
  }
  const std::vector<NounTally> nouns = report.nouns();
  const std::vector<StudentSummary> students = report.students();
  std::string html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n" +
                     std::string(kPageGenerator) +
                     "\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                     "<title>LEXOMAR class report</title>\n<style>" +
                     std::string(kStyle) +
                     "</style>\n</head>\n<body>\n<h1>LEXOMAR class report</h1>\n" +
                     CoverText(report);
  html += "<p class=\"summary\">" + Num(static_cast<long>(signedIn.size())) +
          (signedIn.size() == 1 ? " run" : " runs") + " of " +
          Num(static_cast<long>(students.size())) +
          (students.size() == 1 ? " student" : " students") + "; mean score " +
          OneDecimal(report.meanScore()) + ", median score " + OneDecimal(report.medianScore()) +
          ".</p>\n";
  // ScoreSpread reads the first run, so it must not be called without one.
  if (!signedIn.empty()) {
    html += "<h2>The spread of scores</h2>\n<figure>" + ScoreSpread(signedIn) + "</figure>\n";
  }
  html += "<h2>Runs</h2>\n" + RunsTable(runs) +
          "\n<p>Right first: of the questions tried at a step, the share right at the first "
          "try.</p>\n";
  // The section appears only if at least one run has no login.
  if (signedIn.size() < runs.size()) {
    html += "<h2>Runs stopped before a login name was typed</h2>\n" + WithoutLoginTable(runs) +
            "\n<p>They are no student&#39;s and count in no number of this report.</p>\n";
  }
  html += "<h2>Students: latest and best score</h2>\n" + StudentsTable(students) + "\n";
  // WrongTriesPerNoun divides its width by the number of nouns, so it is left out when none was
  // reached.
  if (!nouns.empty()) {
    html += "<h2>Wrong tries per noun</h2>\n<figure>" + WrongTriesPerNoun(nouns) +
            "<figcaption>A bar per noun reached, by noun number; all three on one "
            "scale.</figcaption></figure>\n";
  }
  html +=
      "<h2>The hardest nouns</h2>\n<p class=\"lead\">By the share of tries that were wrong; runs: "
      "how many "
      "runs tried the step.</p>\n" +
      HardestTable(nouns) + "\n";
  html +=
      "<h2>Choices</h2>\n<p class=\"lead\">A row for the right category, a column for the one "
      "chosen; the "
      "darker, the more often.</p>\n<div class=\"grids\">";
  // Only these two steps have a choice table; the sentence step has no categories to set against
  // each other.
  for (const Step step : {Step::kSpelling, Step::kPronunciation}) {
    html += "<figure>" + ChoiceGrid(report, step) + "<figcaption>" +
            std::string(kStepTitles[static_cast<std::size_t>(step)]) + "</figcaption></figure>";
  }
  html += "</div>\n<h2>Nouns</h2>\n" + NounsTable(nouns) + "\n</body>\n</html>\n";
  return html;
}

}  // namespace lexomar
