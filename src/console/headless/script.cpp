// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/headless/script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/key_names.h"
#include "console/quoted_text.h"
#include "console/screen_store.h"
#include "console/whole_number.h"

namespace lexomar {

namespace {
// The text as code page 437 bytes, or nothing if a character has no place there.
std::optional<std::string> ToCp437(std::string_view utf8, bool allowTab) {
  std::string bytes;
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto code = NextCp437(utf8, position);
    // NextCp437 accepts a tab, which can be typed but not awaited on the screen, so the caller
    // decides.
    if (!code || (*code == keys::kTab && !allowTab)) return std::nullopt;
    bytes += static_cast<char>(*code);
  }
  return bytes;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool EndsInABlank(std::string_view text) {
  return !text.empty() && (text.back() == ' ' || text.back() == '\t');
}

// Splits at the first blank and keeps the rest as it stands, further blanks included: "type"
// followed by two blanks and A types a blank and then A. Gives a command or a message; ParseScript
// adds the line number.
std::variant<ScriptCommand, std::string> ParseLine(std::string_view line) {
  const auto blank = line.find(' ');
  const std::string_view word = line.substr(0, blank);
  const std::string_view rest =
      blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
  ScriptCommand command;
  if (word == "key") {
    command.type = ScriptCommand::Type::kKeys;
    const auto key = KeyNamed(rest);
    if (!key) {
      return "key wants a character or a key name, not " + QuotedForMessage(rest);
    }
    command.keys.push_back(*key);
    return command;
  }
  if (word == "type") {
    command.type = ScriptCommand::Type::kKeys;
    // An empty text is accepted and gives a command without keys, which the front-end passes over.
    const auto bytes = ToCp437(rest, true);
    if (!bytes) return "type text holds a character that cannot be typed";
    for (char c : *bytes) command.keys.push_back(Key::Character(static_cast<std::uint8_t>(c)));
    return command;
  }
  if (word == "wait") {
    command.type = ScriptCommand::Type::kWait;
    const auto counts = ParseWholeNumber<Counts>(rest, 0);
    // Reported separately because a trailing blank is hard to spot in a message that only asks for
    // a number.
    if (!counts && EndsInABlank(rest)) {
      return "wait has a blank after its number: " + QuotedForMessage(rest);
    }
    if (!counts) return "wait wants a number of counts, not " + QuotedForMessage(rest);
    command.counts = *counts;
    return command;
  }
  if (word == "await") {
    command.type = ScriptCommand::Type::kAwait;
    std::string_view text = rest;
    // A leading @ is always read as a position, so a text that itself begins with @ needs one in
    // front of it.
    if (!text.empty() && text.front() == '@') {
      const auto comma = text.find(',');
      const auto space = text.find(' ');
      // In "@3,5 OK" the comma is at 2 and the blank at 4, giving row "3", column "5" and text
      // "OK". A comma after the blank belongs to the text and does not make a position.
      if (comma == std::string_view::npos || space == std::string_view::npos || comma > space) {
        return "await @R,C wants a row, a column and a text";
      }
      const auto row = ParseWholeNumber(text.substr(1, comma - 1), 1, kTextRows);
      const auto column =
          ParseWholeNumber(text.substr(comma + 1, space - comma - 1), 1, kTextColumns);
      if (!row || !column) return "await @R,C wants a row 1 to 25 and a column 1 to 40";
      command.row = *row;
      command.column = *column;
      text = text.substr(space + 1);
    }
    const auto bytes = ToCp437(text, false);
    if (!bytes || bytes->empty()) return "await wants a text that can stand on the screen";
    // A text that cannot stand on a row from its column would be waited for in vain.
    const std::size_t room =
        static_cast<std::size_t>(kTextColumns - std::max(command.column, 1) + 1);
    // From column 38 of 40 there is room for three characters. Without a position the column is 0
    // and counts as 1, which leaves the whole row.
    if (bytes->size() > room) {
      return "await text of " + std::to_string(bytes->size()) +
             " characters does not fit from column " + std::to_string(std::max(command.column, 1));
    }
    command.text = *bytes;
    return command;
  }
  if (word == "show") {
    // Tests for the blank itself, so even a single trailing blank after show is refused.
    if (blank != std::string_view::npos) {
      return "show takes nothing after it, not " + QuotedForMessage(rest);
    }
    command.type = ScriptCommand::Type::kShow;
    return command;
  }
  if (word == "png") {
    command.type = ScriptCommand::Type::kPng;
    if (rest.empty()) return "png wants a file name";
    // Everything after the first blank is the name, so it may contain blanks.
    command.text = std::string(rest);
    return command;
  }
  return "unknown command " + QuotedForMessage(word);
}
}  // namespace

// Parses the whole text before anything runs; the first bad line gives an error and no partial
// script.
std::variant<Script, ScriptError> ParseScript(std::string_view text) {
  Script script;
  int lineNumber = 0;
  // Left in place, the mark would become part of the first word and make it an unknown command.
  std::size_t start =
      text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    // A last line without a newline still counts; start then lands past the end and stops the
    // loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so that messages name the line as an
    // editor shows it.
    ++lineNumber;
    // Lines ending in CR LF would otherwise carry the CR into texts and names.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    // A # starts a comment only as the first character after any indent; later in a line it is
    // ordinary text.
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    auto parsed = ParseLine(line);
    if (auto* message = std::get_if<std::string>(&parsed)) {
      return ScriptError{lineNumber, *message};
    }
    auto command = std::get<ScriptCommand>(std::move(parsed));
    command.lineNumber = lineNumber;
    script.push_back(std::move(command));
  }
  return script;
}

}  // namespace lexomar
