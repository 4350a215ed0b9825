// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's noun list: the CSV form, every rule at its edge and one past it, the error lines of a
// file with many errors, the file itself (missing, a folder, its size limit), and the built-in
// list written out and read back.
#include "data/noun_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/noun_template.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

constexpr const char* kHeader = "singular,plural,spelling,ending,sentence,blank\n";

NounFileResult Read(const std::string& text) {
  return ReadNounList(text, "nouns.csv");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Dashes(std::size_t count) {
  return std::string(count, '-');
}

// A sentence of exactly `length` characters: "A " repeated before the blank, the blank of
// `dashes` dashes and a full stop.
std::string SentenceOf(std::size_t length, std::size_t dashes) {
  std::string sentence;
  while (sentence.size() + dashes + 1 < length) sentence += sentence.size() % 2 == 0 ? 'A' : ' ';
  if (!sentence.empty() && sentence.back() != ' ') sentence.back() = ' ';
  return sentence + Dashes(dashes) + ".";
}

struct RuleCase {
  const char* what;
  std::string line;   // one noun line under the header
  std::string fault;  // a part of the one error line it gives; empty for a line that loads
};

// Each rule at its edge (the line loads) and one past it (one error line naming the column).
TEST(NounFile, EveryRuleAtItsEdgeAndOnePast) {
  const std::string word14 = "ABCDEFGHIJKLMN";
  const std::string word13 = "ABCDEFGHIJKLM";
  const std::vector<RuleCase> cases = {
      {"singular of 14 fills the spelling frame", word14 + ",CATS,S,S,THE ------.,PLURAL", ""},
      {"singular of 15", word14 + "O,CATS,S,S,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"ABCDEFGHIJKLMNO\" has 15 characters; the frame of the spelling "
       "screen holds 14 characters"},
      {"plural of 13 fills the pronunciation frame", "CAT," + word13 + ",S,S,THE ------.,SINGULAR",
       ""},
      {"plural of 14", "CAT," + word14 + ",S,S,THE ------.,SINGULAR",
       "nouns.csv:2: plural: \"ABCDEFGHIJKLMN\" has 14 characters; the frame of the "
       "pronunciation screen holds 13 characters"},
      {"singular of one letter", "A,AS,S,S,THE -.,SINGULAR", ""},
      {"empty singular", ",AS,S,S,THE -.,PLURAL", "nouns.csv:2: singular: is empty"},
      {"empty plural", "A,,S,S,THE -.,SINGULAR", "nouns.csv:2: plural: is empty"},
      {"sentence of 80 fills rows 10 and 11", "CAT,CATS,S,S," + SentenceOf(80, 5) + ",PLURAL", ""},
      {"sentence of 81", "CAT,CATS,S,S," + SentenceOf(81, 5) + ",PLURAL",
       "nouns.csv:2: sentence: has 81 characters; the sentence screen shows it on rows 10 and 11, "
       "80 characters at most"},
      {"completed sentence of 80", "CAT,CATS,S,S," + SentenceOf(77, 1) + ",SINGULAR", ""},
      {"completed sentence of 81", "CAT,CATS,S,S," + SentenceOf(78, 1) + ",SINGULAR",
       "nouns.csv:2: sentence: completed with \"CAT\" it has 81 characters; rows 10 and 11 hold "
       "80"},
      // A blank longer than the word and a blank leaves the sentence's end beside the completed
      // one where the wipe after a right answer does not reach: row 10 up to column 9, row 11
      // from column 30.
      {"short sentence, blank of the word's letters and one", "CAT,CATS,S,S,----.,SINGULAR", ""},
      {"short sentence, blank one longer", "CAT,CATS,S,S,-----.,SINGULAR",
       "nouns.csv:2: sentence: completed with \"CAT\" it is shorter than the sentence, whose last "
       "characters would stay on the screen beside it; use at most 4 dashes"},
      {"leftover in column 10, which the wipe takes", "CAT,CATS,S,S,ABC -----.,SINGULAR", ""},
      {"leftover in column 9", "CAT,CATS,S,S,AB -----.,SINGULAR", "use at most 4 dashes"},
      {"leftover only a blank", "CAT,CATS,S,S,\"-----. \",SINGULAR", ""},
      {"long sentence ending in column 29 of row 11",
       "CAT,CATS,S,S," + SentenceOf(69, 6) + ",SINGULAR", ""},
      {"long sentence ending in column 30 of row 11",
       "CAT,CATS,S,S," + SentenceOf(70, 6) + ",SINGULAR", "use at most 4 dashes"},
      {"long sentence with a blank the completed one covers",
       "CAT,CATS,S,S," + SentenceOf(80, 4) + ",SINGULAR", ""},
      {"one dash is a blank", "CAT,CATS,S,S,THE -.,SINGULAR", ""},
      {"no blank", "CAT,CATS,S,S,THE CAT.,SINGULAR",
       "nouns.csv:2: sentence: \"THE CAT.\" has no blank; mark the missing word with a run of "
       "dashes"},
      {"two blanks", "CAT,CATS,S,S,THE ------ AND ------.,PLURAL",
       "nouns.csv:2: sentence: \"THE ------ AND ------.\" has 2 runs of dashes; use exactly one"},
      {"a hyphen beside the blank", "CAT,CATS,S,S,A WELL-KNOWN ------.,SINGULAR",
       "has 2 runs of dashes"},
      {"empty sentence", "CAT,CATS,S,S,,SINGULAR", "nouns.csv:2: sentence: is empty"},
      {"lower-case singular", "Cat,CATS,S,S,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"Cat\" has lower-case letters; write it in upper case"},
      {"lower-case drill letter in the plural", "CAFÉ,CAFés,S,Z,THE ------.,SINGULAR",
       "nouns.csv:2: plural: \"CAFés\" has lower-case letters"},
      {"lower-case drill letter in the sentence", "CAFÉ,CAFÉS,S,Z,THE ------ é.,SINGULAR",
       "nouns.csv:2: sentence: \"THE ------ é.\" has lower-case letters"},
      {"drill capitals, inner blank, hyphen, apostrophe",
       "ÄÖÅÜÉ,ÄÖ'S-IN LAW,S,Z,ÄÖÅÜÉ ------!,SINGULAR", ""},
      {"a hyphen that begins the singular", "-CAT,CATS,S,S,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"-CAT\" has a hyphen at the start of a word; hyphens and "
       "apostrophes stand only between letters or digits"},
      {"a hyphen that ends a word", "MOTHER- IN-LAW,MUMS-IN-LAW,OTHER,Z,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"MOTHER- IN-LAW\" has a hyphen at the end of a word"},
      {"an apostrophe that ends the plural", "BOSS,BOSSES',ES,EZ,THE ------.,SINGULAR",
       "nouns.csv:2: plural: \"BOSSES'\" has an apostrophe at the end of a word"},
      {"an apostrophe that begins an inner word", "O CLOCK,O 'CLOCKS,S,S,THE ------.,SINGULAR",
       "nouns.csv:2: plural: \"O 'CLOCKS\" has an apostrophe at the start of a word"},
      {"a hyphen and an apostrophe between letters and digits",
       "4-H,O'4-HS,S,S,THE ------.,SINGULAR", ""},
      {"a comma can never be typed as part of an answer", "\"A,B\",AB,S,S,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"A,B\" holds \",\"; a noun is written with letters, digits, and "
       "blanks, hyphens or apostrophes"},
      {"leading blank, which the typed line drops", "\" BUS\",BUSES,ES,EZ,THE ------.,PLURAL",
       "nouns.csv:2: singular: \" BUS\" begins or ends with a blank"},
      {"trailing blank", "BUS,\"BUSES \",ES,EZ,THE ------.,SINGULAR",
       "nouns.csv:2: plural: \"BUSES \" begins or ends with a blank"},
      {"the end marker as a singular", "EOF,EOFS,S,S,THE ------.,PLURAL",
       "nouns.csv:2: singular: \"EOF\" marks the end of the noun list"},
      {"the end marker as a plural", "EO,EOF,S,S,THE ------.,PLURAL", ""},
      {"spelling not a category", "CAT,CATS,ESS,S,THE ------.,PLURAL",
       "nouns.csv:2: spelling: \"ESS\" is not a category; use ES, S, IES or OTHER"},
      {"spelling in lower case", "CAT,CATS,s,S,THE ------.,PLURAL",
       "nouns.csv:2: spelling: \"s\" is not a category"},
      {"spelling as a code number", "CAT,CATS,2,S,THE ------.,PLURAL",
       "nouns.csv:2: spelling: \"2\" is not a category"},
      {"ending not a category", "CAT,CATS,S,IES,THE ------.,PLURAL",
       "nouns.csv:2: ending: \"IES\" is not a category; use S, Z, EZ or OTHER"},
      {"blank not a form", "CAT,CATS,S,S,THE ------.,BOTH",
       "nouns.csv:2: blank: \"BOTH\" is not a form of the noun; use SINGULAR or PLURAL"},
      {"a character the screen cannot show", "CAT,CATS,S,S,THE ------ €.,PLURAL",
       "nouns.csv:2: sentence: character U+20AC (€) cannot be shown on the drill's screen"},
      {"a tab", "CAT,CATS,S,S,THE\t------.,PLURAL",
       "nouns.csv:2: sentence: character U+0009 (a control character) cannot be shown"},
      {"a line end inside a quoted sentence", "CAT,CATS,S,S,\"THE\n------.\",PLURAL",
       "nouns.csv:2: sentence: character U+000A (a control character)"},
      {"bytes that are not UTF-8", "CAF\xC9,CAFES,S,Z,THE ------.,SINGULAR",
       "nouns.csv:2: singular: byte 0xC9 is not UTF-8; save the file as UTF-8 text"},
      {"a UTF-8 sequence cut short", "CAT,CATS,S,S,THE ------.\xE2\x82,PLURAL",
       "nouns.csv:2: sentence: byte 0xE2 is not UTF-8"},
      {"too few fields", "CAT,CATS,S,S,THE ------.",
       "nouns.csv:2: has 5 fields; the header names 6 columns"},
      {"too many fields", "CAT,CATS,S,S,THE ------, PLEASE.,PLURAL",
       "nouns.csv:2: has 7 fields; the header names 6 columns"},
      {"a quote inside a plain field", "CAT,CA\"TS,S,S,THE ------.,PLURAL",
       "nouns.csv:2: a quote (\") inside a field that does not begin with one"},
      {"text after a closing quote", "CAT,\"CATS\"X,S,S,THE ------.,PLURAL",
       "nouns.csv:2: text after the closing quote of a field"},
      {"a quote left open", "CAT,CATS,S,S,\"THE ------.,PLURAL",
       "nouns.csv:2: a quote (\") opened on this line is never closed"},
  };
  for (const RuleCase& c : cases) {
    const NounFileResult result = Read(kHeader + c.line + "\n");
    if (c.fault.empty()) {
      EXPECT_TRUE(result.ok()) << c.what << ":\n" << Joined(result.errors);
      EXPECT_EQ(result.nouns.size(), 1u) << c.what;
    } else {
      ASSERT_EQ(result.errors.size(), 1u) << c.what << ":\n" << Joined(result.errors);
      EXPECT_NE(result.errors[0].find(c.fault), std::string::npos)
          << c.what << ":\n  got " << result.errors[0] << "\n  wanted " << c.fault;
      EXPECT_TRUE(result.nouns.empty()) << c.what;
    }
  }
}

// The fields as the table holds them: the codes of the labels, the blank word of the form, the
// drill's letters in the screen's characters as the keyboard types them, the sentence exactly.
TEST(NounFile, FieldsBecomeTheRecord) {
  struct FieldCase {
    std::string line;
    NounRecord noun;
  };
  const std::vector<FieldCase> cases = {
      {"BOX,BOXES,ES,S,THE ------ IS FULL.,SINGULAR",
       {"BOX", "BOXES", 1, 1, "THE ------ IS FULL.", "BOX"}},
      {"DOG,DOGS,S,Z,\"I SEE TWO ------, AND YOU?\",PLURAL",
       {"DOG", "DOGS", 2, 2, "I SEE TWO ------, AND YOU?", "DOGS"}},
      {"BABY,BABIES,IES,EZ,\"THE \"\"------\"\" CRY. \",PLURAL",
       {"BABY", "BABIES", 3, 3, "THE \"------\" CRY. ", "BABIES"}},
      {"CAFÉ,CAFÉS,OTHER,OTHER,  ------ ÅÄÖÜ,SINGULAR",
       {"CAF\x90", "CAF\x90S", 4, 4, "  ------ \x8F\x8E\x99\x9A", "CAF\x90"}},
  };
  for (const FieldCase& c : cases) {
    const NounFileResult result = Read(kHeader + c.line + "\n");
    ASSERT_TRUE(result.ok()) << c.line << ":\n" << Joined(result.errors);
    ASSERT_EQ(result.nouns.size(), 1u);
    const NounRecord& noun = result.nouns[0];
    EXPECT_EQ(noun.singular, c.noun.singular) << c.line;
    EXPECT_EQ(noun.plural, c.noun.plural) << c.line;
    EXPECT_EQ(noun.spelling, c.noun.spelling) << c.line;
    EXPECT_EQ(noun.pronunciation, c.noun.pronunciation) << c.line;
    EXPECT_EQ(noun.sentence, c.noun.sentence) << c.line;
    EXPECT_EQ(noun.blankWord, c.noun.blankWord) << c.line;
  }
}

// What a spreadsheet may write around the nouns: a byte order mark, CR LF, notes, blank and empty
// rows, the columns in another order and named in capitals.
TEST(NounFile, SpreadsheetFormsOfTheSameList) {
  const std::vector<std::string> files = {
      std::string(kHeader) +
          "BOX,BOXES,ES,EZ,THE ------ IS FULL.,SINGULAR\nDOG,DOGS,S,Z,TWO ------.,PLURAL\n",
      "\xEF\xBB\xBF" + std::string(kHeader) +
          "BOX,BOXES,ES,EZ,THE ------ IS FULL.,SINGULAR\r\nDOG,DOGS,S,Z,TWO ------.,PLURAL",
      "# my class list\n\n" + std::string(kHeader) + "   \n# first\n,,,,,\n" +
          "\"BOX\",\"BOXES\",\"ES\",\"EZ\",\"THE ------ IS FULL.\",\"SINGULAR\"\r\n\r\n"
          "DOG,DOGS,S,Z,TWO ------.,PLURAL\n\n",
      "Blank,SENTENCE, Ending ,spelling,plural,singular\nSINGULAR,THE ------ IS "
      "FULL.,EZ,ES,BOXES,BOX\n"
      "PLURAL,TWO ------.,Z,S,DOGS,DOG\n",
  };
  for (const std::string& file : files) {
    const NounFileResult result = Read(file);
    ASSERT_TRUE(result.ok()) << file << ":\n" << Joined(result.errors);
    ASSERT_EQ(result.nouns.size(), 2u) << file;
    EXPECT_EQ(result.nouns[0].singular, "BOX");
    EXPECT_EQ(result.nouns[0].sentence, "THE ------ IS FULL.");
    EXPECT_EQ(result.nouns[0].pronunciation, 3);
    EXPECT_EQ(result.nouns[1].blankWord, "DOGS");
  }
}

// A file whose header cannot be used is named once for what is wrong with it, and its lines are
// not read.
TEST(NounFile, HeaderFaults) {
  struct HeaderCase {
    std::string file;
    std::vector<std::string> errors;
  };
  const std::vector<HeaderCase> cases = {
      {"",
       {"nouns.csv: has no header line; the first line names the columns: "
        "singular,plural,spelling,ending,sentence,blank, and each line after it holds one "
        "noun"}},
      {"# only a note\n\n",
       {"nouns.csv: has no header line; the first line names the columns: "
        "singular,plural,spelling,ending,sentence,blank, and each line "
        "after it holds one noun"}},
      {kHeader, {"nouns.csv: has a header but no nouns; write 1 to 99 nouns under it, one a line"}},
      {"BOX,BOXES,ES,EZ,THE ------.,SINGULAR\n",
       {"nouns.csv:1: header: the first line must name the columns: "
        "singular,plural,spelling,ending,sentence,blank"}},
      {"singular,plural,spelling,ending,sentence,blank,notes\nBOX,BOXES,ES,EZ,x,y,z\n",
       {"nouns.csv:1: header: \"notes\" is not a column; the columns are singular, plural, "
        "spelling, ending, sentence and blank"}},
      {"singular,plural,spelling,sentence,blank\n",
       {"nouns.csv:1: header: the column \"ending\" is missing; the columns are singular, plural, "
        "spelling, ending, sentence and blank"}},
      {"singular,plural,spelling,ending,sentence,blank,plural\n",
       {"nouns.csv:1: header: the column \"plural\" is named twice; name each column once"}},
      {std::string("\xFF\xFEs\0i\0n\0", 8),
       {"nouns.csv:1: header: byte 0xFF is not UTF-8; save the file as UTF-8 text"}},
      // As a spreadsheet saves "CSV" where the comma writes decimals.
      {"singular;plural;spelling;ending;sentence;blank\nBOX;BOXES;ES;EZ;THE ------ ARE "
       "FULL.;PLURAL\n",
       {"nouns.csv:1: the columns are separated by semicolons: save the file with commas"}},
      {"Singular ; Plural;Spelling;Ending;Sentence;Blank\r\nBOX;BOXES;ES;EZ;\"THE ------; "
       "FULL.\";PLURAL\r\n",
       {"nouns.csv:1: the columns are separated by semicolons: save the file with commas"}},
      // The workbook itself, as a spreadsheet saves it: a zip archive with the workbook's parts.
      {std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + "[Content_Types].xml\x8d\x92xl/workbook.xml",
       {"nouns.csv: this is an .xlsx workbook: save it as CSV"}},
      {"singular,\"plural\nspelling,ending,sentence,blank\n",
       {"nouns.csv:1: a quote (\") opened on this line is never closed; end the field with a "
        "quote"}},
  };
  for (const HeaderCase& c : cases) {
    const NounFileResult result = Read(c.file);
    EXPECT_EQ(result.errors, c.errors) << c.file;
    EXPECT_TRUE(result.nouns.empty());
  }
}

// 99 nouns fill the table up to the end marker's slot; the 100th is one error on its line.
TEST(NounFile, NinetyNineNounsAndOnePast) {
  std::string file = kHeader;
  for (int n = 1; n <= 99; ++n) file += "CAT,CATS,S,S,THE ------.,PLURAL\n";
  EXPECT_TRUE(Read(file).ok()) << Joined(Read(file).errors);
  EXPECT_EQ(Read(file).nouns.size(), 99u);
  file += "# the hundredth\nCAT,CATS,S,S,THE ------.,PLURAL\n";
  EXPECT_EQ(Read(file).errors,
            std::vector<std::string>{"nouns.csv:102: a noun list holds at most 99 nouns (the end "
                                     "of the list takes the 100th place); this is the 100th"});
}

// Every error of the file at once, in line order, each naming its own line (also after a field
// that runs over two lines); after 20 of them one line tells how many more there are.
TEST(NounFile, ManyErrorsEachWithItsLine) {
  std::string file = std::string(kHeader) + "BOX,BOXES,ES,EZ,\"THE ------\nIS FULL.\",SINGULAR\n";
  std::vector<std::string> expected = {
      "nouns.csv:2: sentence: character U+000A (a control character) cannot be shown on the "
      "drill's screen; use the letters A to Z and ÄÖÅÜÉ, digits, blanks and the punctuation of a "
      "US keyboard"};
  for (int line = 4; line < 4 + 24; ++line) {
    if (line % 2 == 0) {
      file += "CAT,CATS,SS,S,THE ------.,PLURAL\n";
      expected.push_back("nouns.csv:" + std::to_string(line) +
                         ": spelling: \"SS\" is not a category; use ES, S, IES or OTHER");
    } else {
      file += "cat,CATS,S,S,THE ------.,PLURALS\n";
      expected.push_back("nouns.csv:" + std::to_string(line) +
                         ": singular: \"cat\" has lower-case letters; write it in upper case, as "
                         "the student types it with caps lock on");
      expected.push_back("nouns.csv:" + std::to_string(line) +
                         ": blank: \"PLURALS\" is not a form of the noun; use SINGULAR or "
                         "PLURAL, the form that fills the blank");
    }
  }
  ASSERT_EQ(expected.size(), 37u);
  expected.resize(20);
  expected.push_back("nouns.csv: 17 more errors not listed");
  EXPECT_EQ(Read(file).errors, expected);
}

// A message never carries a control character of the file to the terminal, and a text it quotes
// is cut after 30 characters.
TEST(NounFile, MessagesQuoteSafely) {
  const std::string columns = "singular,plural,spelling,ending,sentence,blank,";
  EXPECT_EQ(Read(columns + "\x1B[2J\n").errors,
            std::vector<std::string>{"nouns.csv:1: header: character U+001B (a control character) "
                                     "cannot be shown on the drill's screen; use the letters A to "
                                     "Z and ÄÖÅÜÉ, digits, blanks and the punctuation of a US "
                                     "keyboard"});
  EXPECT_EQ(
      Read(kHeader + std::string("CAT,CATS,") + std::string(31, 'X') + ",S,THE -.,PLURAL\n").errors,
      std::vector<std::string>{"nouns.csv:2: spelling: \"" + std::string(30, 'X') +
                               "...\" is not a category; use ES, S, IES or OTHER"});
}

// The built-in list written as a noun file reads back as the same nouns, field for field.
TEST(NounFile, TemplateReadsBackAsTheBuiltInList) {
  const NounList& builtIn = BuiltInNounList();
  ASSERT_EQ(builtIn.size(), 95u);
  const NounFileResult result = Read(NounTemplate(builtIn));
  ASSERT_TRUE(result.ok()) << Joined(result.errors);
  ASSERT_EQ(result.nouns.size(), builtIn.size());
  for (std::size_t i = 0; i < builtIn.size(); ++i) {
    EXPECT_EQ(result.nouns[i].singular, builtIn[i].singular) << i + 1;
    EXPECT_EQ(result.nouns[i].plural, builtIn[i].plural) << i + 1;
    EXPECT_EQ(result.nouns[i].spelling, builtIn[i].spelling) << i + 1;
    EXPECT_EQ(result.nouns[i].pronunciation, builtIn[i].pronunciation) << i + 1;
    EXPECT_EQ(result.nouns[i].sentence, builtIn[i].sentence) << i + 1;
    EXPECT_EQ(result.nouns[i].blankWord, builtIn[i].blankWord) << i + 1;
  }
}

// The example that the README offers teachers to copy loads as it stands.
TEST(NounFile, ExampleListLoads) {
  const NounFileResult result = LoadNounFile(LEXOMAR_TEST_DIR "/../examples/nouns.csv");
  EXPECT_TRUE(result.ok()) << Joined(result.errors);
  EXPECT_EQ(result.nouns.size(), 5u);
}

// The table loads a list from its first noun with the end marker behind the last one.
TEST(NounFile, TableHoldsTheListAndItsEndMarker) {
  const NounFileResult result =
      Read(std::string(kHeader) +
           "BOX,BOXES,ES,EZ,THE ------.,SINGULAR\nDOG,DOGS,S,Z,TWO ------.,PLURAL\n");
  ASSERT_TRUE(result.ok());
  NounTable table;
  table[3].singular = "LEFT FROM BEFORE";
  table[4].singular = "LEFT FROM BEFORE";
  LoadNounTable(table, result.nouns);
  EXPECT_EQ(table[1].singular, "BOX");
  EXPECT_EQ(table[2].blankWord, "DOGS");
  EXPECT_EQ(table[3].singular, "EOF");
  EXPECT_EQ(table[3].sentence, "");
  EXPECT_EQ(table[4].singular, "");

  // A longer list than the table holds keeps the marker's slot free.
  const NounList hundred(100, result.nouns[0]);
  LoadNounTable(table, hundred);
  EXPECT_EQ(table[99].singular, "BOX");
  EXPECT_EQ(table[100].singular, "EOF");
}

// The file itself: missing, a folder, just at its size limit and one byte over it.
TEST(NounFile, TheFileAndItsSizeLimit) {
  const std::filesystem::path folder = FreshFolder("noun-file");
  const std::string line = "BOX,BOXES,ES,EZ,THE ------.,SINGULAR\n";
  const std::string note = "# " + std::string(1000, 'N') + "\n";
  std::string text = std::string(kHeader) + line;
  while (text.size() + note.size() <= kNounFileMostBytes) text += note;
  text += "#" + std::string(kNounFileMostBytes - text.size() - 2, 'N') + "\n";
  ASSERT_EQ(text.size(), kNounFileMostBytes);
  const std::filesystem::path atLimit = folder / "at-limit.csv";
  const std::filesystem::path overLimit = folder / "over-limit.csv";
  std::ofstream(atLimit, std::ios::binary) << text;
  std::ofstream(overLimit, std::ios::binary) << text << "\n";

  const NounFileResult loaded = LoadNounFile(atLimit.string());
  EXPECT_TRUE(loaded.ok()) << Joined(loaded.errors);
  EXPECT_EQ(loaded.nouns.size(), 1u);
  EXPECT_EQ(LoadNounFile(overLimit.string()).errors,
            std::vector<std::string>{overLimit.string() +
                                     ": is larger than 1 MiB (1048576 bytes); a noun list is a "
                                     "small CSV file"});
  EXPECT_EQ(LoadNounFile((folder / "missing.csv").string()).errors,
            std::vector<std::string>{(folder / "missing.csv").string() +
                                     ": cannot be read: No such file or directory"});
  EXPECT_EQ(LoadNounFile(folder.string()).errors,
            std::vector<std::string>{folder.string() + ": is a folder; name a CSV file of nouns"});
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
