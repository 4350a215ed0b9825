// SPDX-License-Identifier: GPL-3.0-or-later
// The records of a CSV text (RFC 4180): fields apart by commas, a field in double quotes may hold
// commas, line ends and doubled quotes; lines end in LF or CR LF. Blank lines and lines that begin
// with "#" are skipped, so that a teacher can keep notes in the file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lexomar {

struct CsvRecord {
  int line = 0;  // the line the record begins on, counted from 1
  std::vector<std::string> fields;
};

struct CsvFault {
  int line = 0;
  std::string message;  // what is wrong, and how to write it instead
};

struct CsvRecords {
  std::vector<CsvRecord> records;
  std::vector<CsvFault> faults;  // a record with a fault is left out of `records`
};

// One field as a CSV file holds it: in double quotes, each quote in it doubled, when it holds a
// comma, a double quote, CR or LF, or when `quoted` asks for it; else as it is.
std::string CsvQuoted(std::string_view text, bool quoted = false);

// Splits the text into records. A fault in one record is reported and reading goes on at the next
// line, so that every fault of a file can be named at once; only a quote left open ends it.
CsvRecords ReadCsvRecords(std::string_view text);

}  // namespace lexomar
