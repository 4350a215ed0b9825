// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noun_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "console/whole_file.h"
#include "data/csv_records.h"
#include "data/noun_file_format.h"
#include "data/noun_rules.h"
#include "data/screen_text.h"

namespace lexomar {

namespace {

// Turns the text of a noun file into a list of nouns, or into error lines and no nouns.
// LoadNounFile reads the bytes and hands them to ReadNounList, which first turns away a workbook
// or a file with semicolons. ReadHeader then maps field positions to columns, and ReadNoun checks
// each later record by that map. The checks on the text write to one shared ErrorList, so that one
// run can report many errors, sorted by line at the end. A single error is enough to empty the
// list.
enum Column : std::size_t { kSingular, kPlural, kSpelling, kEnding, kSentence, kBlank, kColumns };

// Indexed by Column, so the names must keep the order of the enum: ReadHeader casts a position
// found here straight to a Column.
constexpr std::array<std::string_view, kColumns> kColumnNames = {"singular", "plural",   "spelling",
                                                                 "ending",   "sentence", "blank"};
constexpr std::string_view kColumnList = "singular, plural, spelling, ending, sentence and blank";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A zip archive begins with a local file header; an .xlsx workbook holds xl/workbook.xml.
constexpr std::string_view kZipStart = "PK\x03\x04";
constexpr std::string_view kWorkbookPart = "xl/workbook.xml";

// The text of a line error already begins with the file name and line; that of a file error gets
// the name in messages().
struct LineError {
  int line = 0;  // 0 for the file as a whole
  std::string text;
};

// Gathers the errors of one file, each with the line it names.
class ErrorList {
 public:
  explicit ErrorList(std::string_view fileName) : fileName_(fileName) {}

  void addFileError(std::string_view message) { errors_.push_back({0, std::string(message)}); }

  void addLineError(int line, std::string_view message) {
    errors_.push_back({line, fileName_ + ":" + std::to_string(line) + ": " + std::string(message)});
  }

  void addFieldError(int line, Column column, std::string_view message) {
    addLineError(line, std::string(kColumnNames[column]) + ": " + std::string(message));
  }

  bool empty() const { return errors_.empty(); }

  // In line order, the file's own first; the first kNounFileMostErrorLines and a count of the rest.
  std::vector<std::string> messages() {
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const LineError& a, const LineError& b) { return a.line < b.line; });
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < errors_.size() && i < kNounFileMostErrorLines; ++i) {
      lines.push_back(errors_[i].line == 0 ? fileName_ + ": " + errors_[i].text : errors_[i].text);
    }
    // With 23 errors and a limit of 20, the last line says "3 more errors not listed".
    if (errors_.size() > kNounFileMostErrorLines) {
      const std::size_t more = errors_.size() - kNounFileMostErrorLines;
      lines.push_back(fileName_ + ": " + std::to_string(more) + " more " +
                      (more == 1 ? "error" : "errors") + " not listed");
    }
    return lines;
  }

 private:
  std::string fileName_;
  std::vector<LineError> errors_;
};

// Changes the bytes A to Z alone, whatever the locale, so the bytes of a longer UTF-8 character
// stay whole.
std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Trims spaces but not tabs. The result is a view into `text` and must not outlive it.
std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Which column each field of a line holds; std::nullopt when the header is not usable.
using ColumnOrder = std::vector<Column>;

// Whether the header's fields, split at semicolons, name columns: a spreadsheet that saves CSV
// with semicolons, as many do in languages that write decimals with a comma.
bool NamesColumnsWithSemicolons(const CsvRecord& header) {
  // The fields come already split at commas, so "singular;plural;spelling" arrives as one field
  // and counts 3, while a header with commas and no semicolons counts 0.
  int known = 0;
  for (const std::string& field : header.fields) {
    if (field.find(';') == std::string::npos) continue;
    std::string_view rest = field;
    for (bool more = true; more;) {
      const std::size_t semicolon = rest.find(';');
      more = semicolon != std::string_view::npos;
      // At the last name `semicolon` is npos, and substr then takes all that is left.
      const std::string name = AsciiLower(TrimBlanks(rest.substr(0, semicolon)));
      if (std::find(kColumnNames.begin(), kColumnNames.end(), name) != kColumnNames.end()) ++known;
      if (more) rest.remove_prefix(semicolon + 1);
    }
  }
  // One known name may stand beside a stray semicolon: "singular;x" counts 1 and is left to
  // ReadHeader to report.
  return known >= 2;
}

// Entry i of the result is the column that field i of every noun line holds, so the file may put
// its columns in any order. Unknown, repeated and missing names are gathered before it gives up,
// so that one run names them all.
std::optional<ColumnOrder> ReadHeader(const CsvRecord& header, ErrorList& errors) {
  ColumnOrder order;
  std::array<bool, kColumns> seen{};
  std::vector<std::string> unknown;
  for (const std::string& field : header.fields) {
    // A file saved in another encoding (UTF-16, Latin-1) shows it in its first line already.
    const std::string fault = ToScreenText(field).fault;
    if (!fault.empty()) {
      errors.addLineError(header.line, "header: " + fault);
      return std::nullopt;
    }
    const std::string name = AsciiLower(TrimBlanks(field));
    const auto known = std::find(kColumnNames.begin(), kColumnNames.end(), name);
    if (known == kColumnNames.end()) {
      unknown.push_back(field);
      continue;
    }
    const auto column = static_cast<Column>(known - kColumnNames.begin());
    // A repeated name is still added to `order`. With all six columns present and "singular"
    // twice, `seen` is complete but `order` has 7 entries, and the size test at the end turns the
    // header down.
    if (seen[column]) {
      errors.addLineError(header.line, "header: the column " + QuotedField(field) +
                                           " is named twice; name each column once");
    }
    seen[column] = true;
    order.push_back(column);
  }
  // A line with more unknown names than known ones is no header at all, such as a first noun.
  if (unknown.size() > order.size()) {
    // Four unknown names against two known ones give this one message; three against three go on,
    // and each unknown name is reported by itself.
    errors.addLineError(header.line, "header: the first line must name the columns: " +
                                         std::string(kNounFileHeader));
    return std::nullopt;
  }
  for (const std::string& name : unknown) {
    errors.addLineError(header.line, "header: " + QuotedField(name) +
                                         " is not a column; the columns are " +
                                         std::string(kColumnList));
  }
  for (std::size_t column = 0; column < kColumns; ++column) {
    if (!seen[column]) {
      errors.addLineError(header.line, "header: the column \"" + std::string(kColumnNames[column]) +
                                           "\" is missing; the columns are " +
                                           std::string(kColumnList));
    }
  }
  if (!unknown.empty() || order.size() != kColumns ||
      !std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) {
    return std::nullopt;
  }
  return order;
}

// The code of a label: 1 for the first of `labels`; std::nullopt for any other text.
template <std::size_t N>
std::optional<float> CodeOf(std::string_view text, const std::array<std::string_view, N>& labels) {
  const auto found = std::find(labels.begin(), labels.end(), text);
  if (found == labels.end()) return std::nullopt;
  // "IES" stands at index 2 of kSpellingLabels and gives 3. The comparison is exact, so "ies" has
  // no code.
  return static_cast<float>(found - labels.begin() + 1);
}

template <std::size_t N>
std::string LabelList(const std::array<std::string_view, N>& labels) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) {
    // For kSpellingLabels this gives "ES, S, IES or OTHER".
    list += i == 0 ? "" : (i + 1 == N ? " or " : ", ");
    list += labels[i];
  }
  return list;
}

// Checks one line of the list; the noun when every field is right.
std::optional<NounRecord> ReadNoun(const CsvRecord& record, const ColumnOrder& order,
                                   ErrorList& errors) {
  // Fields are matched to columns by position alone, so with a wrong count the later ones could
  // land in the wrong column and bring misleading errors.
  if (record.fields.size() != order.size()) {
    errors.addLineError(record.line, "has " + std::to_string(record.fields.size()) +
                                         " fields; the header names " +
                                         std::to_string(order.size()) +
                                         " columns (put a field with a comma in double quotes)");
    return std::nullopt;
  }
  // `text` holds a field in the screen's characters, and nothing if it could not be converted; the
  // checks below pass over such a column, so it is not reported twice. `raw` keeps the file's own
  // text for messages.
  std::array<std::optional<std::string>, kColumns> text;
  std::array<std::string, kColumns> raw;
  bool ok = true;
  for (std::size_t i = 0; i < order.size(); ++i) {
    raw[order[i]] = record.fields[i];
    ScreenText screen = ToScreenText(record.fields[i]);
    if (!screen.fault.empty()) {
      errors.addFieldError(record.line, order[i], screen.fault);
      ok = false;
    } else {
      text[order[i]] = std::move(screen.text);
    }
  }
  // Notes a fault without returning, so that the other fields of the line are still checked; `ok`
  // stays false from the first fault on.
  const auto check = [&](Column column, std::optional<std::string> fault) {
    if (!fault) return;
    errors.addFieldError(record.line, column, *fault);
    ok = false;
  };

  NounRecord noun;
  // Kept apart from `ok`: the test of the completed sentence needs sound noun forms, but should
  // still run when, say, only a category is wrong.
  bool formsOk = true;
  for (Column column : {kSingular, kPlural}) {
    if (!text[column]) {
      formsOk = false;
      continue;
    }
    const bool singular = column == kSingular;
    std::optional<std::string> fault =
        NounFormFault(*text[column], singular ? kSingularMostCharacters : kPluralMostCharacters,
                      singular ? "spelling screen" : "pronunciation screen");
    // A noun with the singular of the end marker could not be told from the end of the list. The
    // plural is not held to this.
    if (!fault && singular && *text[column] == kEndMarker) {
      fault = "\"EOF\" marks the end of the noun list and cannot be a noun";
    }
    formsOk = formsOk && !fault;
    check(column, std::move(fault));
  }
  // Stored even when a form has a fault; the noun is given back only if `ok` holds at the end.
  if (text[kSingular]) noun.singular = *text[kSingular];
  if (text[kPlural]) noun.plural = *text[kPlural];

  if (text[kSpelling]) {
    const auto code = CodeOf(*text[kSpelling], kSpellingLabels);
    if (code) noun.spelling = *code;
    check(kSpelling, code ? std::nullopt
                          : std::optional<std::string>(QuotedField(raw[kSpelling]) +
                                                       " is not a category; use " +
                                                       LabelList(kSpellingLabels)));
  }
  if (text[kEnding]) {
    const auto code = CodeOf(*text[kEnding], kEndingLabels);
    if (code) noun.pronunciation = *code;
    check(kEnding,
          code ? std::nullopt
               : std::optional<std::string>(QuotedField(raw[kEnding]) + " is not a category; use " +
                                            LabelList(kEndingLabels)));
  }

  std::optional<bool> blankIsSingular;
  if (text[kBlank]) {
    if (*text[kBlank] == kBlankSingular || *text[kBlank] == kBlankPlural) {
      blankIsSingular = *text[kBlank] == kBlankSingular;
    } else {
      check(kBlank, QuotedField(raw[kBlank]) +
                        " is not a form of the noun; use SINGULAR or PLURAL, the form that fills "
                        "the blank");
    }
  }
  // Must follow the two forms above, since it copies one of them.
  if (blankIsSingular) noun.blankWord = *blankIsSingular ? noun.singular : noun.plural;

  if (text[kSentence]) {
    noun.sentence = *text[kSentence];
    std::optional<std::string> fault = SentenceFault(noun.sentence);
    // CompletedSentenceFault counts on a sentence with one run of dashes, which SentenceFault has
    // just settled, and on a usable word to put there.
    if (!fault && formsOk && blankIsSingular) {
      fault = CompletedSentenceFault(noun.sentence, noun.blankWord);
    }
    check(kSentence, std::move(fault));
  }
  if (!ok) return std::nullopt;
  return noun;
}

std::string SystemError(int number) {
  // The copy is made at once, because strerror may reuse its buffer at the next call.
  return std::strerror(number);
}

}  // namespace

NounFileResult ReadNounList(std::string_view text, std::string_view fileName) {
  ErrorList errors(fileName);
  // The zip start alone would fit other archives too, so the name of the workbook part is looked
  // for as well. This comes before CSV reading, which could find only meaningless faults in such
  // bytes.
  if (text.starts_with(kZipStart) && text.find(kWorkbookPart) != std::string_view::npos) {
    errors.addFileError("this is an .xlsx workbook: save it as CSV");
    NounFileResult workbook;
    workbook.errors = errors.messages();
    return workbook;
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    // Left in place, the mark would become part of the first column name.
    text.remove_prefix(kByteOrderMark.size());  // as spreadsheets write UTF-8
  }
  CsvRecords csv = ReadCsvRecords(text);
  // Every line of such a file is wrong as CSV in the same way: the one thing to say is why.
  if (!csv.records.empty() && (csv.faults.empty() || csv.faults[0].line > csv.records[0].line) &&
      NamesColumnsWithSemicolons(csv.records[0])) {
    errors.addLineError(csv.records[0].line,
                        "the columns are separated by semicolons: save the file with commas");
    NounFileResult semicolons;
    semicolons.errors = errors.messages();
    return semicolons;
  }
  for (const CsvFault& fault : csv.faults) errors.addLineError(fault.line, fault.message);

  NounFileResult result;
  const bool headerBroken =
      !csv.faults.empty() && (csv.records.empty() || csv.faults[0].line < csv.records[0].line);
  // With a fault before the first record, that fault already says why there is no header.
  if (csv.records.empty() && !headerBroken) {
    errors.addFileError("has no header line; the first line names the columns: " +
                        std::string(kNounFileHeader) + ", and each line after it holds one noun");
  }
  std::optional<ColumnOrder> order;
  if (!csv.records.empty() && !headerBroken) order = ReadHeader(csv.records[0], errors);
  if (order) {
    int nouns = 0;
    for (std::size_t i = 1; i < csv.records.size(); ++i) {
      const CsvRecord& record = csv.records[i];
      // The test is for equality, so a list far too long gets this error once, at the first noun
      // beyond the limit. The nouns after it are still read for their own errors.
      if (++nouns == kMostNouns + 1) {
        errors.addLineError(record.line, "a noun list holds at most " + std::to_string(kMostNouns) +
                                             " nouns (the end of the list takes the 100th place); "
                                             "this is the " +
                                             std::to_string(kMostNouns + 1) + "th");
      }
      std::optional<NounRecord> noun = ReadNoun(record, *order, errors);
      if (noun) result.nouns.push_back(std::move(*noun));
    }
    // If the only noun lines had CSV faults, they are missing from the records; their errors say
    // more than this message would.
    if (nouns == 0 && errors.empty()) {
      errors.addFileError("has a header but no nouns; write 1 to " + std::to_string(kMostNouns) +
                          " nouns under it, one a line");
    }
  }
  if (!errors.empty()) {
    // All or nothing: the nouns that passed are dropped too, so a caller does not get part of a
    // list.
    result.nouns.clear();
    result.errors = errors.messages();
  }
  return result;
}

// The path doubles as the file name at the start of each error line. A file that cannot be read
// gives one error and never reaches the parser.
NounFileResult LoadNounFile(const std::string& path) {
  NounFileResult failed;
  std::string text;
  if (const auto fault = ReadWholeFile(path, {.maxBytes = kNounFileMostBytes}, text)) {
    switch (fault->kind) {
      case FileReadFault::Kind::kFolder:
        failed.errors.push_back(path + ": is a folder; name a CSV file of nouns");
        break;
      case FileReadFault::Kind::kTooLarge:
        failed.errors.push_back(path + ": is larger than 1 MiB (" +
                                std::to_string(kNounFileMostBytes) +
                                " bytes); a noun list is a small CSV file");
        break;
      // Other kinds of fault are told in the system's words for their error number.
      default:
        failed.errors.push_back(path + ": cannot be read: " + SystemError(fault->errorNumber));
        break;
    }
    return failed;
  }
  return ReadNounList(text, path);
}

}  // namespace lexomar
