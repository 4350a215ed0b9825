// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/csv_records.h"

#include <cstddef>

namespace lexomar {

namespace {

// Splits CSV text into records in one forward pass, and quotes single fields for writing.
// ReadCsvRecords makes a scanner for one text; its read() loop either skips a line or lets
// readRecord() take fields up to a line end, and these steps share one position and one line
// count. A field reader that meets bad text stores a fault and returns false, which drops the
// whole record. The result is moved out at the end, so a scanner serves for one read.
constexpr char kQuote = '"';

// Walks the text byte by byte, counting lines. The structural characters (comma, quote, CR, LF,
// "#") are all ASCII, so that UTF-8 text passes through untouched.
class CsvScanner {
 public:
  explicit CsvScanner(std::string_view text) : text_(text) {}

  CsvRecords read() {
    while (position_ < text_.size()) {
      if (skipsLine()) {
        skipToNextLine();
        continue;
      }
      readRecord();
      if (openQuote_) break;
    }
    return std::move(result_);
  }

 private:
  bool atEnd() const { return position_ >= text_.size(); }
  char peek() const { return text_[position_]; }

  // A line end here: LF, or CR LF.
  bool atLineEnd() const {
    if (atEnd()) return false;
    if (peek() == '\n') return true;
    // A CR with no LF after it is ordinary text and stays in the field.
    return peek() == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n';
  }

  // Call it only where atLineEnd() holds: a CR is then known to have its LF, so both steps stay
  // inside the text and CR LF counts as one line.
  void passLineEnd() {
    if (peek() == '\r') ++position_;
    ++position_;
    ++line_;
  }

  // A note ("#" first), or a line of nothing but blanks and tabs.
  bool skipsLine() const {
    if (peek() == '#') return true;
    std::size_t at = position_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    if (at >= text_.size() || text_[at] == '\n') return true;
    return text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n';
  }

  void skipToNextLine() {
    while (!atEnd() && !atLineEnd()) ++position_;
    if (!atEnd()) passLineEnd();
  }

  void fault(int line, std::string message) {
    result_.faults.push_back({line, std::move(message)});
  }

  void readRecord() {
    CsvRecord record;
    // Kept now, because a quoted field with line ends in it moves line_ on before the record is
    // done.
    record.line = line_;
    for (;;) {
      std::string field;
      const bool read = !atEnd() && peek() == kQuote ? readQuotedField(field, record.line)
                                                     : readPlainField(field, record.line);
      if (!read) {
        if (!openQuote_) skipToNextLine();
        return;
      }
      record.fields.push_back(std::move(field));
      if (atEnd()) break;
      if (atLineEnd()) {
        passLineEnd();
        break;
      }
      // The loop then reads a field even if the line ends here, so "a," gives two fields, the
      // second empty.
      ++position_;  // the comma before the next field
    }
    if (!AllFieldsEmpty(record)) result_.records.push_back(std::move(record));
  }

  // A spreadsheet writes an empty row as commas alone: it is a blank line too.
  static bool AllFieldsEmpty(const CsvRecord& record) {
    for (const std::string& field : record.fields) {
      if (!field.empty()) return false;
    }
    return true;
  }

  bool readPlainField(std::string& field, int recordLine) {
    while (!atEnd() && peek() != ',' && !atLineEnd()) {
      if (peek() == kQuote) {
        fault(recordLine,
              "a quote (\") inside a field that does not begin with one; put the whole field in "
              "quotes and write each quote in it twice (\"\")");
        return false;
      }
      field += peek();
      ++position_;
    }
    return true;
  }

  bool readQuotedField(std::string& field, int recordLine) {
    // The quote may open some lines below the start of its record, so an unclosed one is reported
    // by its own line.
    const int quoteLine = line_;
    ++position_;  // the opening quote
    for (;;) {
      if (atEnd()) {
        fault(quoteLine,
              "a quote (\") opened on this line is never closed; end the field with a quote");
        openQuote_ = true;
        return false;
      }
      const char c = peek();
      if (c == kQuote) {
        // Two quotes in a row stand for one: "a""b" in the file gives a"b in the field.
        if (position_ + 1 < text_.size() && text_[position_ + 1] == kQuote) {
          field += kQuote;
          position_ += 2;
          continue;
        }
        ++position_;  // the closing quote
        break;
      }
      // Only the LF counts, so a CR LF inside quotes is one line too, while both bytes go into the
      // field.
      if (c == '\n') ++line_;
      field += c;
      ++position_;
    }
    if (!atEnd() && peek() != ',' && !atLineEnd()) {
      fault(recordLine,
            "text after the closing quote of a field; a field in quotes ends at its quote, and a "
            "quote inside it is written twice (\"\")");
      return false;
    }
    return true;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
  bool openQuote_ = false;
  CsvRecords result_;
};

}  // namespace

CsvRecords ReadCsvRecords(std::string_view text) {
  return CsvScanner(text).read();
}

std::string CsvQuoted(std::string_view text, bool quoted) {
  if (!quoted && text.find_first_of(",\"\r\n") == text.npos) return std::string(text);
  std::string field = "\"";
  for (const char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

}  // namespace lexomar
