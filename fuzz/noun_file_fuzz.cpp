// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's noun file with any bytes: the reader either lists errors and gives no nouns, or
// gives 1 to 99 nouns that keep every rule of the screens; its error lines carry no control
// character and no byte that is not UTF-8 to the terminal, at most 20 of them and a count; and
// the nouns it gives, written out as a noun file, read back as the very same nouns.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "data/noun_file.h"
#include "data/noun_rules.h"
#include "data/noun_template.h"

namespace lexomar {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "noun file fault: %s\n", what.c_str());
  std::abort();
}

void CheckErrorLine(const std::string& line) {
  if (line.rfind("fuzz.csv:", 0) != 0) Fail("an error line does not name the file: " + line);
  std::size_t position = 0;
  while (position < line.size()) {
    const auto byte = static_cast<unsigned char>(line[position]);
    if (byte < 0x20 || byte == 0x7F) Fail("an error line holds a control character: " + line);
    if (byte < 0x80) {
      ++position;
      continue;
    }
    // Anything beyond ASCII must be whole UTF-8: a sequence the decoder steps over one byte at a
    // time is not.
    const std::size_t start = position;
    NextCp437(line, position);
    if (position - start < 2) Fail("an error line holds a byte that is not UTF-8: " + line);
  }
}

void CheckText(std::string_view text, std::size_t most, const char* what) {
  if (text.empty() || text.size() > most) Fail(std::string(what) + " of a wrong length");
  for (char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (!IsPrintableCp437(code)) Fail(std::string(what) + " holds a character the screen lacks");
    if (c >= 'a' && c <= 'z') Fail(std::string(what) + " holds a lower-case letter");
  }
}

void CheckNoun(const NounRecord& noun) {
  CheckText(noun.singular, kSingularMostCharacters, "a singular");
  CheckText(noun.plural, kPluralMostCharacters, "a plural");
  CheckText(noun.sentence, kSentenceMostCharacters, "a sentence");
  if (noun.singular == kEndMarker) Fail("the end marker was read as a noun");
  for (float code : {noun.spelling, noun.pronunciation}) {
    if (code != 1 && code != 2 && code != 3 && code != 4) Fail("a code outside 1 to 4");
  }
  if (noun.blankWord != noun.singular && noun.blankWord != noun.plural) {
    Fail("a blank word that is neither form");
  }
  const std::size_t dash = noun.sentence.find('-');
  if (dash == std::string::npos) Fail("a sentence without a blank");
  const std::size_t after = noun.sentence.find_first_not_of('-', dash);
  if (after != std::string::npos && noun.sentence.find('-', after) != std::string::npos) {
    Fail("a sentence with two blanks");
  }
}

bool SameNoun(const NounRecord& a, const NounRecord& b) {
  return a.singular == b.singular && a.plural == b.plural && a.spelling == b.spelling &&
         a.pronunciation == b.pronunciation && a.sentence == b.sentence &&
         a.blankWord == b.blankWord;
}

}  // namespace
}  // namespace lexomar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lexomar;
  if (size > kNounFileMostBytes) return 0;  // the loader never hands the reader more
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const NounFileResult result = ReadNounList(text, "fuzz.csv");
  if (!result.ok()) {
    if (!result.nouns.empty()) Fail("a list with errors still gave nouns");
    if (result.errors.size() > kNounFileMostErrorLines + 1) Fail("more error lines than the cap");
    for (const std::string& line : result.errors) CheckErrorLine(line);
    return 0;
  }
  if (result.nouns.empty() || result.nouns.size() > kMostNouns) Fail("a list of a wrong length");
  for (const NounRecord& noun : result.nouns) CheckNoun(noun);

  const NounFileResult again = ReadNounList(NounTemplate(result.nouns), "fuzz.csv");
  if (!again.ok()) Fail("the list written out does not read back: " + again.errors[0]);
  if (again.nouns.size() != result.nouns.size()) Fail("the list written out lost nouns");
  for (std::size_t i = 0; i < result.nouns.size(); ++i) {
    if (!SameNoun(again.nouns[i], result.nouns[i])) Fail("a noun written out reads back changed");
  }
  return 0;
}
