// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/noun_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/built_in_nouns.h"

namespace lexomar {
namespace {

// Rows store the form, not its text: EveryNounMatchesTheList picks the plural or the singular from
// the same row and compares it with blankWord. For a noun whose two forms are alike, such as
// CHALK, both values would give the same word.
enum class Form { kSingular, kPlural };

// One row of the list that the loaded table is held against. The row carries its own number so
// that the test can tell a misplaced row from a wrong noun.
struct ExpectedNoun {
  int number = 0;
  const char* singular = "";
  const char* plural = "";
  // 1 to 4 stand for a plural written with ES, S, IES or in another way: CLASS has 1, DESK 2,
  // SECRETARY 3 and MAILMAN 4.
  int spelling = 0;
  // 1 to 4 stand for the ending heard as S, Z, EZ or something else: DESK has 1, NAME 2, PAGE 3
  // and MAILMAN 4. It is independent of the spelling: PAGE is spelled with 2 but sounds as 3.
  int pronunciation = 0;
  Form blank = Form::kSingular;
};

// The lesson's nouns as the teachers laid them out: number, both forms, the two codes and which
// form the sentence asks for.
const ExpectedNoun kExpectedNouns[] = {
    {1, "MUSEUM", "MUSEUMS", 2, 2, Form::kSingular},
    {2, "CLASS", "CLASSES", 1, 3, Form::kPlural},
    {3, "DOCTOR", "DOCTORS", 2, 2, Form::kPlural},
    {4, "NAME", "NAMES", 2, 2, Form::kSingular},
    {5, "PAGE", "PAGES", 2, 3, Form::kSingular},
    {6, "TEACHER", "TEACHERS", 2, 2, Form::kPlural},
    {7, "WASTEBASKET", "WASTEBASKETS", 2, 1, Form::kSingular},
    {8, "ERASER", "ERASERS", 2, 2, Form::kSingular},
    {9, "DESK", "DESKS", 2, 1, Form::kSingular},
    {10, "CHAIR", "CHAIRS", 2, 2, Form::kSingular},
    {11, "CALENDAR", "CALENDARS", 2, 2, Form::kSingular},
    {12, "CLOCK", "CLOCKS", 2, 1, Form::kPlural},
    {13, "CHALK", "CHALK", 4, 4, Form::kSingular},
    {14, "EXERCISE", "EXERCISES", 2, 3, Form::kSingular},
    {15, "PAPER", "PAPER", 4, 4, Form::kSingular},
    {16, "WAITER", "WAITERS", 2, 2, Form::kSingular},
    {17, "WAITRESS", "WAITRESSES", 1, 3, Form::kPlural},
    {18, "THING", "THINGS", 2, 2, Form::kPlural},
    {19, "SALESWOMAN", "SALESWOMEN", 4, 4, Form::kSingular},
    {20, "DRIVER", "DRIVERS", 2, 2, Form::kPlural},
    {21, "BUS STOP", "BUS STOPS", 2, 1, Form::kSingular},
    {22, "BUS", "BUSES", 1, 3, Form::kPlural},
    {23, "MAILMAN", "MAILMEN", 4, 4, Form::kSingular},
    {24, "AIRPORT", "AIRPORTS", 2, 1, Form::kSingular},
    {25, "BIKE", "BIKES", 2, 1, Form::kSingular},
    {26, "CAR", "CARS", 2, 2, Form::kPlural},
    {27, "STATION", "STATIONS", 2, 2, Form::kSingular},
    {28, "PLACE", "PLACES", 2, 3, Form::kPlural},
    {29, "TAXI", "TAXIS", 2, 2, Form::kPlural},
    {30, "OFFICE", "OFFICES", 2, 3, Form::kSingular},
    {31, "TRUCK", "TRUCKS", 2, 1, Form::kSingular},
    {32, "GARAGE", "GARAGES", 2, 3, Form::kSingular},
    {33, "THEATER", "THEATERS", 2, 2, Form::kSingular},
    {34, "SIDEWALK", "SIDEWALKS", 2, 1, Form::kSingular},
    {35, "NURSE", "NURSES", 2, 3, Form::kSingular},
    {36, "HOME", "HOMES", 2, 2, Form::kSingular},
    {37, "ARCHITECT", "ARCHITECTS", 2, 1, Form::kSingular},
    {38, "STAIR", "STAIRS", 2, 2, Form::kPlural},
    {39, "OPTICIAN", "OPTICIANS", 2, 2, Form::kPlural},
    {40, "WORKMAN", "WORKMEN", 4, 4, Form::kSingular},
    {41, "SECRETARY", "SECRETARIES", 3, 2, Form::kPlural},
    {42, "RABBIT", "RABBITS", 2, 1, Form::kPlural},
    {43, "ROOM", "ROOMS", 2, 2, Form::kSingular},
    {44, "DOG", "DOGS", 2, 2, Form::kSingular},
    {45, "DIRECTORY", "DIRECTORIES", 3, 2, Form::kSingular},
    {46, "SIGN", "SIGNS", 2, 2, Form::kSingular},
    {47, "LIBRARY", "LIBRARIES", 3, 2, Form::kSingular},
    {48, "SILENCE", "SILENCE", 4, 4, Form::kSingular},
    {49, "TEA", "TEA", 4, 4, Form::kSingular},
    {50, "ROLL", "ROLLS", 2, 2, Form::kPlural},
    {51, "SANDWICH", "SANDWICHES", 1, 3, Form::kSingular},
    {52, "BUTTER", "BUTTER", 4, 4, Form::kSingular},
    {53, "MILK", "MILK", 4, 4, Form::kSingular},
    {54, "LESSON", "LESSONS", 2, 2, Form::kSingular},
    {55, "ICE CREAM", "ICE CREAM", 4, 4, Form::kSingular},
    {56, "POP", "POP", 4, 4, Form::kSingular},
    {57, "STEAK", "STEAK", 4, 4, Form::kSingular},
    {58, "COFFEE", "COFFEE", 4, 4, Form::kSingular},
    {59, "HAMBURGER", "HAMBURGERS", 2, 2, Form::kPlural},
    {60, "MAILBOX", "MAILBOXES", 1, 3, Form::kSingular},
    {61, "SENTENCE", "SENTENCES", 2, 3, Form::kPlural},
    {62, "DENTIST", "DENTISTS", 2, 1, Form::kSingular},
    {63, "LETTER", "LETTERS", 2, 2, Form::kPlural},
    {64, "BOY", "BOYS", 2, 2, Form::kSingular},
    {65, "FISH", "FISH", 4, 4, Form::kSingular},
    {66, "SUBURB", "SUBURBS", 2, 2, Form::kPlural},
    {67, "SHIRT", "SHIRTS", 2, 1, Form::kSingular},
    {68, "SHOE", "SHOES", 2, 2, Form::kPlural},
    {69, "SOCK", "SOCKS", 2, 1, Form::kSingular},
    {70, "BLOUSE", "BLOUSES", 2, 3, Form::kPlural},
    {71, "JACKET", "JACKETS", 2, 1, Form::kSingular},
    {72, "SWEATER", "SWEATERS", 2, 2, Form::kSingular},
    {73, "DRESS", "DRESSES", 1, 3, Form::kSingular},
    {74, "APARTMENT", "APARTMENTS", 2, 1, Form::kPlural},
    {75, "COAT", "COATS", 2, 1, Form::kSingular},
    {76, "RECORD", "RECORDS", 2, 2, Form::kPlural},
    {77, "CLERK", "CLERKS", 2, 1, Form::kPlural},
    {78, "OWNER", "OWNERS", 2, 2, Form::kPlural},
    {79, "PLANNER", "PLANNERS", 2, 2, Form::kPlural},
    {80, "ARTIST", "ARTISTS", 2, 1, Form::kSingular},
    {81, "CLOUD", "CLOUDS", 2, 2, Form::kPlural},
    {82, "APPLE", "APPLES", 2, 2, Form::kSingular},
    {83, "COLOR", "COLORS", 2, 2, Form::kPlural},
    {84, "FAIR", "FAIRS", 2, 2, Form::kSingular},
    {85, "BATHROOM", "BATHROOMS", 2, 2, Form::kPlural},
    {86, "ARM", "ARMS", 2, 2, Form::kPlural},
    {87, "LIP", "LIPS", 2, 1, Form::kPlural},
    {88, "SHOULDER", "SHOULDERS", 2, 2, Form::kPlural},
    {89, "CHICKEN", "CHICKENS", 2, 2, Form::kPlural},
    {90, "MENU", "MENUS", 2, 2, Form::kSingular},
    {91, "LEMONADE", "LEMONADE", 4, 4, Form::kSingular},
    {92, "UNIT", "UNITS", 2, 1, Form::kSingular},
    {93, "NUMBER", "NUMBERS", 2, 2, Form::kSingular},
    {94, "LAWYER", "LAWYERS", 2, 2, Form::kSingular},
    {95, "GIRL", "GIRLS", 2, 2, Form::kPlural},
};

// Bounds the loops over the built-in nouns and fixes the marker's place. A noun added to the list
// needs this count and a row in kExpectedNouns changed with it; one put in the middle also shifts
// the numbers used as keys in kFixedSentences, ExpectedDashCount and the tests below.
constexpr int kBuiltInNounCount = 95;
// Nouns count from 1, so 95 of them fill entries 1 to 95 and the marker stands in entry 96.
constexpr int kMarkerEntry = kBuiltInNounCount + 1;

// The sentences that are fixed word for word, odd blanks included.
const std::map<int, std::string> kFixedSentences = {
    {1, "WE ARE GOING TO A -----. "},
    {2, "THERE ARE NO ------- TODAY."},
    {5, "LOOK  AT ------ FIVE."},
    {9, "YOUR BOOK IS ON YOUR ------."},
    {13, "WHERE IS THE ------?"},
    {33, "THE  ------ IS ON THE CORNER."},
    {48, "------, PLEASE!"},
    {77, "------ WORK IN OFFICES."},
    {79, "CITY ------ PLAN THE STREETS AND THE    SIDEWALKS OF A CITY."},
    {83, "RED AND GREEN ARE -----."},
    {85, "THERE ARE TWO ----- IN THEIR HOUSE."},
};

constexpr int kWrappingSentence = 79;
// Characters in one screen row: index 39 is the last of the first row and index 40 opens the
// second.
constexpr std::size_t kRowWidth = 40;

// Returns a table of its own to the caller, so a test that changes or reloads one leaves the
// others as they were. The call without an item list loads the built-in nouns.
NounTable LoadedBuiltInTable() {
  NounTable table;
  LoadNounTable(table);
  return table;
}

// Ties the six fields as references, so two records compare field by field without copying a
// string. The tuple must not outlive its record. A field added to NounRecord has to be added here
// too, or the comparisons of whole records below will pass over it.
auto Fields(const NounRecord& record) {
  return std::tie(record.singular, record.plural, record.spelling, record.pronunciation,
                  record.sentence, record.blankWord);
}

// Empty means equal to a default record in all six fields, so a leftover code or sentence counts
// even when the singular is blank. The temporary record lives to the end of the return expression,
// long enough for the references that Fields takes.
bool IsEmpty(const NounRecord& record) {
  return Fields(record) == Fields(NounRecord{});
}

// The number of dashes is set by the noun's number, not by the length of the answer: MUSEUM has
// six letters and five dashes, BUS STOP has eight characters and six dashes. The exceptions must
// agree with the texts in kFixedSentences.
std::size_t ExpectedDashCount(int nounNumber) {
  switch (nounNumber) {
    case 1:
    case 83:
    case 85:
      return 5;
    case 2:
      return 7;
    default:
      return 6;
  }
}

// Words of a sentence: the runs of letters.
std::vector<std::string> WordsOf(const std::string& sentence) {
  // Gathers letters into a word and stores it at the next character that is not a letter. "LOOK
  // AT ------ FIVE." gives LOOK, AT and FIVE: dashes, marks and double blanks only separate.
  std::vector<std::string> words;
  std::string word;
  // The added blank closes a word that ends the text; without it "TWO DOGS" would give TWO alone.
  for (char c : sentence + ' ') {
    // The cast is needed because std::isalpha is undefined for a negative char other than EOF.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  return words;
}

// A flat item list built in a test; the views stay valid while the list is alive and unchanged.
class ItemList {
 public:
  // Returns the list itself so that calls can be chained, as in nouns, then "EOF", then more
  // nouns.
  ItemList& add(std::string item) {
    storage_.push_back(std::move(item));
    return *this;
  }

  // Adds six items in the order in which the loader takes them. The place of an item is all that
  // tells which field it is, so an item left out would shift all that follow.
  ItemList& addRecord(std::string singular, std::string plural, std::string spelling,
                      std::string pronunciation, std::string sentence, std::string blankWord) {
    return add(std::move(singular))
        .add(std::move(plural))
        .add(std::move(spelling))
        .add(std::move(pronunciation))
        .add(std::move(sentence))
        .add(std::move(blankWord));
  }

  // Distinct made-up nouns, numbered from 1, with codes cycling through 1 to 4.
  ItemList& addMadeUpNouns(int count) {
    for (int i = 0; i < count; ++i) {
      // The counter belongs to the list, so numbering runs on over several calls: 3 nouns, a
      // marker and 4 nouns give NOUN1 to NOUN3 and NOUN4 to NOUN7. A noun loaded from behind the
      // marker can thus be told from one before it.
      const int n = ++madeUpNouns_;
      const std::string word = "NOUN" + std::to_string(n);
      // The codes are text here, as in the built-in items. Noun 1 gets 2 and 3, noun 3 gets 4 and
      // 1; the two differ for any n, so a loader that swapped them would be caught.
      // ExpectMadeUpNoun repeats these formulas and must change with them.
      addRecord(word, word + "S", std::to_string(1 + n % 4), std::to_string(1 + (n + 1) % 4),
                "I SEE A ------ NUMBER " + std::to_string(n) + ".", word);
    }
    return *this;
  }

  // Take the views after the last add: a growing vector may move its strings, and a short string
  // keeps its characters inside the object that moves.
  std::vector<std::string_view> views() const {
    return std::vector<std::string_view>(storage_.begin(), storage_.end());
  }

 private:
  std::vector<std::string> storage_;
  int madeUpNouns_ = 0;
};

// Works out the record of made-up noun n again from its number. Callers pass the entry's own
// number, which fits because both the nouns and the entries count from 1.
void ExpectMadeUpNoun(const NounRecord& entry, int n) {
  const std::string word = "NOUN" + std::to_string(n);
  EXPECT_EQ(entry.singular, word);
  EXPECT_EQ(entry.plural, word + "S");
  EXPECT_EQ(entry.spelling, static_cast<float>(1 + n % 4));
  EXPECT_EQ(entry.pronunciation, static_cast<float>(1 + (n + 1) % 4));
  EXPECT_EQ(entry.sentence, "I SEE A ------ NUMBER " + std::to_string(n) + ".");
  EXPECT_EQ(entry.blankWord, word);
}

// --- The content of the built-in list -----------------------------------------------------

TEST(NounTableContent, EveryNounMatchesTheList) {
  const NounTable table = LoadedBuiltInTable();
  // Guards the loop, which runs over the expected rows: with a row missing, a noun would go
  // unchecked and the test would still pass.
  ASSERT_EQ(std::size(kExpectedNouns), static_cast<std::size_t>(kBuiltInNounCount));
  for (std::size_t i = 0; i < std::size(kExpectedNouns); ++i) {
    const ExpectedNoun& expected = kExpectedNouns[i];
    SCOPED_TRACE(testing::Message() << "noun " << expected.number);
    // Stops at the first misplaced row, since its number selects the table entry and the rest
    // would be compared out of step.
    ASSERT_EQ(expected.number, static_cast<int>(i) + 1) << "rows out of order";
    const NounRecord& entry = table[expected.number];
    EXPECT_EQ(entry.singular, expected.singular);
    EXPECT_EQ(entry.plural, expected.plural);
    // The table holds the codes as floating-point numbers; whole numbers this small convert
    // exactly, so plain equality is enough.
    EXPECT_EQ(entry.spelling, static_cast<float>(expected.spelling));
    EXPECT_EQ(entry.pronunciation, static_cast<float>(expected.pronunciation));
    EXPECT_EQ(entry.blankWord,
              expected.blank == Form::kPlural ? expected.plural : expected.singular);
    EXPECT_FALSE(entry.sentence.empty());
  }
}

TEST(NounTableContent, FixedSentencesAreExact) {
  const NounTable table = LoadedBuiltInTable();
  // Comparing whole texts also pins the odd blanks that the rule tests below let through, such as
  // the double one in sentence 5 and the trailing one in sentence 1.
  for (const auto& [number, sentence] : kFixedSentences) {
    EXPECT_EQ(table[number].sentence, sentence) << "noun " << number;
  }
}

TEST(NounTableContent, BuiltInListIsSixItemsPerNounThenTheMarker) {
  const auto items = BuiltInNounItems();
  // 95 nouns of 6 items and one marker make 571 items. The size is asserted because the loop below
  // indexes by it.
  ASSERT_EQ(items.size(), static_cast<std::size_t>(kBuiltInNounCount * 6 + 1));
  EXPECT_EQ(items.back(), "EOF");
  for (int n = 0; n < kBuiltInNounCount; ++n) {
    // Fields 2 and 3, counted from 0, are the spelling and the pronunciation. For the second noun,
    // n is 1 and they are items 8 and 9.
    for (int field : {2, 3}) {
      const std::string_view code = items[n * 6 + field];
      EXPECT_TRUE(code == "1" || code == "2" || code == "3" || code == "4")
          << "noun " << n + 1 << " field " << field << ": " << code;
    }
  }
}

// --- The rules every sentence keeps ---------------------------------------------------------

TEST(NounTableSentences, BlankIsOneRunOfDashesOfTheRightLength) {
  const NounTable table = LoadedBuiltInTable();
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const std::string& sentence = table[n].sentence;
    SCOPED_TRACE(testing::Message() << "noun " << n << ": \"" << sentence << "\"");
    const std::size_t first = sentence.find('-');
    ASSERT_NE(first, std::string::npos);
    // One past the run of dashes. In "THERE ARE NO ------- TODAY." the run begins at 13 and this
    // gives 20, so the blank is 7 long.
    const std::size_t end = sentence.find_first_not_of('-', first);
    // Must stop the test here, as the checks below read the character at this position.
    ASSERT_NE(end, std::string::npos) << "the blank may not be the last character";
    EXPECT_EQ(end - first, ExpectedDashCount(n));
    // A hyphenated word behind the blank would fail here as well, since a dash of any kind counts
    // as a second run.
    EXPECT_EQ(sentence.find('-', end), std::string::npos) << "a second run of dashes";
    EXPECT_NE(std::string_view(". ?,").find(sentence[end]), std::string_view::npos)
        << "after the blank: '" << sentence[end] << "'";
  }
}

TEST(NounTableSentences, FitsOneRowExceptTheWrappingSentence) {
  const NounTable table = LoadedBuiltInTable();
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const std::string& sentence = table[n].sentence;
    if (n == kWrappingSentence) {
      // 40 characters fill the first row and 20 go on the second.
      EXPECT_EQ(sentence.size(), 60u);
      // The row break falls on a blank, so the next word starts the second row.
      EXPECT_EQ(sentence[kRowWidth - 1], ' ');
      // THE ends at index 35 and four blanks fill 36 to 39, which puts SIDEWALKS at 40. A change
      // of length before the gap needs the gap changed by as much.
      EXPECT_EQ(sentence.substr(kRowWidth, 9), "SIDEWALKS");
    } else {
      EXPECT_LE(sentence.size(), kRowWidth) << "noun " << n << ": \"" << sentence << "\"";
    }
  }
}

TEST(NounTableSentences, EndsWithItsMarkStraightAfterTheLastWord) {
  const NounTable table = LoadedBuiltInTable();
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    // A copy, because the trailing blank of sentence 1 is taken off before the shared checks.
    std::string sentence = table[n].sentence;
    SCOPED_TRACE(testing::Message() << "noun " << n << ": \"" << sentence << "\"");
    if (n == 1) {
      ASSERT_EQ(sentence.back(), ' ') << "the first sentence keeps its trailing blank";
      sentence.pop_back();
    }
    // Two characters are needed to read the one before the mark.
    ASSERT_GE(sentence.size(), 2u);
    EXPECT_NE(std::string_view(".?!").find(sentence.back()), std::string_view::npos);
    const char beforeMark = sentence[sentence.size() - 2];
    // A dash is allowed because the blank itself may be the last word, as in "WHERE IS THE
    // ------?"; a blank before the mark fails.
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(beforeMark)) || beforeMark == '-');
  }
}

TEST(NounTableSentences, AreUpperCaseWithSingleBlanksBetweenWords) {
  const NounTable table = LoadedBuiltInTable();
  // Sentences 5, 33 and 79 hold runs of blanks on purpose, fixed in kFixedSentences. Sentence 1
  // needs no place here, as its trailing blank is a single one.
  const std::set<int> keepWideGaps = {5, 33, kWrappingSentence};
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const std::string& sentence = table[n].sentence;
    SCOPED_TRACE(testing::Message() << "noun " << n << ": \"" << sentence << "\"");
    EXPECT_TRUE(std::none_of(sentence.begin(), sentence.end(),
                             [](unsigned char c) { return std::islower(c); }));
    EXPECT_NE(sentence.front(), ' ');
    if (!keepWideGaps.contains(n)) {
      EXPECT_EQ(sentence.find("  "), std::string::npos);
    }
  }
}

TEST(NounTableSentences, NeverGiveTheirOwnAnswerAway) {
  const NounTable table = LoadedBuiltInTable();
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const NounRecord& entry = table[n];
    SCOPED_TRACE(testing::Message() << "noun " << n << ": \"" << entry.sentence << "\"");
    for (const std::string& form : {entry.singular, entry.plural}) {
      // WordsOf splits at blanks, so BUS STOP could not turn up among its words; a form of two
      // words is looked for in the whole text instead.
      if (form.find(' ') != std::string::npos) {
        EXPECT_EQ(entry.sentence.find(form), std::string::npos);
      } else {
        // One-word forms are matched as whole words: a plain text search for TEA would also hit
        // TEACHER.
        const auto words = WordsOf(entry.sentence);
        EXPECT_EQ(std::count(words.begin(), words.end(), form), 0);
      }
    }
  }
}

// Where the words around the blank also let the other form in ("IN THE ------." takes
// WASTEBASKETS as well, "WE HAVE ------ FOR DINNER" takes STEAKS), a student who types it has a
// fair case; these sentences leave room for their blank word alone.
TEST(NounTableSentences, LeaveNoRoomForTheOtherForm) {
  // THIS asks for one WASTEBASKET, and IS THERE ANY does not take STEAKS. The texts are pinned
  // whole, so a new wording has to be entered here too.
  const std::map<int, std::string> oneFormOnly = {
      {7, "PLEASE PUT YOUR PAPER IN THIS ------."},
      {57, "IS THERE ANY ------ LEFT FOR DINNER?"},
  };
  const NounTable table = LoadedBuiltInTable();
  for (const auto& [number, sentence] : oneFormOnly) {
    EXPECT_EQ(table[number].sentence, sentence) << "noun " << number;
  }
}

// --- The end of the list ---------------------------------------------------------------------

TEST(NounTableMarker, LastNounIsFollowedByTheMarkerAndEmptyEntries) {
  const NounTable table = LoadedBuiltInTable();
  EXPECT_EQ(table[kBuiltInNounCount].singular, "GIRL");
  EXPECT_EQ(table[kBuiltInNounCount].plural, "GIRLS");

  // Only the singular is set, so comparing all fields also shows that the marker's other five hold
  // their defaults.
  NounRecord marker;
  marker.singular = "EOF";
  EXPECT_EQ(Fields(table[kMarkerEntry]), Fields(marker));
  for (int n = kMarkerEntry + 1; n <= kNounSlots; ++n) {
    EXPECT_TRUE(IsEmpty(table[n])) << "entry " << n;
  }
  // Nouns count from 1, so entry 0 stays unused and must be empty after a load.
  EXPECT_TRUE(IsEmpty(table.entries[0]));
}

// Completes the test above, which looks at entry 96 and beyond: with entries 1 to 95 free of
// markers and gaps, the first "EOF" in the table is the one at 96.
TEST(NounTableMarker, NoEntryBeforeTheMarkerIsEmptyOrAMarker) {
  const NounTable table = LoadedBuiltInTable();
  for (int n = 1; n < kMarkerEntry; ++n) {
    EXPECT_NE(table[n].singular, "EOF") << "entry " << n;
    EXPECT_FALSE(table[n].singular.empty()) << "entry " << n;
  }
}

// --- Loading ---------------------------------------------------------------------------------

TEST(NounTableLoading, ReloadingAUsedTableStartsAgainFromTheFirstNoun) {
  const NounTable fresh = LoadedBuiltInTable();

  NounTable used;
  LoadNounTable(used);
  // Leave traces of a previous run everywhere, behind the marker too.
  for (NounRecord& entry : used.entries) {
    // All six fields differ from their defaults, so a field that the reload fails to reset shows
    // up in the comparison with the fresh table.
    entry = NounRecord{"OLD", "OLDS", 3, 3, "OLD ------.", "OLD"};
  }
  LoadNounTable(used);

  EXPECT_EQ(used[1].singular, "MUSEUM");
  // Starts at 0 because the traces were written there too.
  for (int n = 0; n <= kNounSlots; ++n) {
    EXPECT_EQ(Fields(used.entries[n]), Fields(fresh.entries[n])) << "entry " << n;
  }
}

// Loading from flat items keeps no slot free for the marker: a noun takes the last slot and the
// "EOF" item is not stored. Loading from a NounList differs, cutting a hundred nouns to 99 with
// the marker in entry 100.
TEST(NounTableLoading, ListWithoutMarkerFillsEverySlotAndStoresNoMarker) {
  // One list exactly fills the table; the other offers more than fits, marker included.
  for (int nounsInList : {kNounSlots, kNounSlots + 1}) {
    SCOPED_TRACE(testing::Message() << nounsInList << " nouns in the list");
    ItemList list;
    list.addMadeUpNouns(nounsInList).add("EOF");
    const auto items = list.views();
    NounTable table;
    LoadNounTable(table, items);
    for (int n = 1; n <= kNounSlots; ++n) {
      SCOPED_TRACE(testing::Message() << "entry " << n);
      ExpectMadeUpNoun(table[n], n);
    }
  }
}

TEST(NounTableLoading, MarkerStopsTheLoadWhereverItStands) {
  struct Case {
    int nounsBefore = 0;
    int nounsAfter = 0;
  };
  // The marker as the very first item, as the last item, with nouns behind it, and in the last
  // slot of the table. In the last case no entries follow it, so the loop over empty entries does
  // not run.
  for (const Case& c : {Case{0, 2}, Case{1, 0}, Case{3, 4}, Case{kNounSlots - 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.nounsBefore << " nouns before the marker");
    ItemList list;
    list.addMadeUpNouns(c.nounsBefore).add("EOF").addMadeUpNouns(c.nounsAfter);
    const auto items = list.views();
    NounTable table;
    LoadNounTable(table, items);

    for (int n = 1; n <= c.nounsBefore; ++n) ExpectMadeUpNoun(table[n], n);
    const int markerEntry = c.nounsBefore + 1;
    NounRecord marker;
    marker.singular = "EOF";
    EXPECT_EQ(Fields(table[markerEntry]), Fields(marker));
    for (int n = markerEntry + 1; n <= kNounSlots; ++n) {
      EXPECT_TRUE(IsEmpty(table[n])) << "entry " << n;
    }
  }
}

TEST(NounTableLoading, OnlyAnExactEofInTheSingularPlaceIsTheMarker) {
  // Each list holds one record with a near-marker or a marker in a later field, then "EOF".
  const std::vector<std::vector<std::string>> firstRecords = {
      {"eof", "EOFS", "2", "2", "------.", "eof"},
      {"EOF ", "EOFS", "2", "2", "------.", "EOF "},
      {"EOFS", "EOF", "4", "4", "------.", "EOF"},
      {"WORD", "WORDS", "2", "2", "EOF", "EOF"},
  };
  for (const auto& record : firstRecords) {
    SCOPED_TRACE(testing::Message() << "singular \"" << record[0] << "\"");
    ItemList list;
    // The added "EOF" is the seventh item, the singular place of a second record. Finding it in
    // table[2] shows that the load read all six items of the first record and stopped only then.
    list.addRecord(record[0], record[1], record[2], record[3], record[4], record[5]).add("EOF");
    const auto items = list.views();
    NounTable table;
    LoadNounTable(table, items);

    const NounRecord& first = table[1];
    EXPECT_EQ(first.singular, record[0]);
    EXPECT_EQ(first.plural, record[1]);
    EXPECT_EQ(first.spelling, std::stof(record[2]));
    EXPECT_EQ(first.pronunciation, std::stof(record[3]));
    EXPECT_EQ(first.sentence, record[4]);
    EXPECT_EQ(first.blankWord, record[5]);
    EXPECT_EQ(table[2].singular, "EOF");
    EXPECT_TRUE(table[2].plural.empty());
  }
}

// --- Nouns that need care --------------------------------------------------------------------

TEST(NounTableEdgeCases, NounsWithOnePlainFormHaveBothCodesOther) {
  const NounTable table = LoadedBuiltInTable();
  const std::set<std::string> sameForm = {"CHALK",  "PAPER",  "SILENCE",   "TEA",
                                          "BUTTER", "MILK",   "ICE CREAM", "POP",
                                          "STEAK",  "COFFEE", "FISH",      "LEMONADE"};
  // Collecting what the table holds and comparing sets at the end works both ways: a noun missing
  // from sameForm fails just as one too many does.
  std::set<std::string> found;
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const NounRecord& entry = table[n];
    if (entry.singular != entry.plural) continue;
    found.insert(entry.singular);
    EXPECT_EQ(entry.spelling, 4.0f) << entry.singular;
    EXPECT_EQ(entry.pronunciation, 4.0f) << entry.singular;
    EXPECT_EQ(entry.blankWord, entry.singular);
  }
  EXPECT_EQ(found, sameForm);
}

TEST(NounTableEdgeCases, IrregularPluralsHaveBothCodesOther) {
  const NounTable table = LoadedBuiltInTable();
  for (const std::string plural : {"SALESWOMEN", "MAILMEN", "WORKMEN"}) {
    // Searches all entries, entry 0 and the empty ones included; their plural is empty and cannot
    // match.
    const auto* entry = std::find_if(table.entries.begin(), table.entries.end(),
                                     [&](const NounRecord& e) { return e.plural == plural; });
    // Must stop the test when nothing is found, since the lines below read through the iterator.
    ASSERT_NE(entry, table.entries.end()) << plural;
    EXPECT_EQ(entry->spelling, 4.0f) << plural;
    EXPECT_EQ(entry->pronunciation, 4.0f) << plural;
  }
}

TEST(NounTableEdgeCases, IesPluralsAreSpelledIesAndSoundZ) {
  const NounTable table = LoadedBuiltInTable();
  std::set<std::string> iesPlurals;
  for (int n = 1; n <= kBuiltInNounCount; ++n) {
    const NounRecord& entry = table[n];
    const bool endsInIes = entry.plural.ends_with("IES");
    // Checked in both directions: an IES ending without code 3 fails, and so does code 3 without
    // the ending. This holds for the present list; a noun like MOVIE, whose plural adds only S,
    // would break it.
    EXPECT_EQ(endsInIes, entry.spelling == 3.0f) << entry.plural;
    if (!endsInIes) continue;
    iesPlurals.insert(entry.plural);
    EXPECT_EQ(entry.pronunciation, 2.0f) << entry.plural;
  }
  EXPECT_EQ(iesPlurals, (std::set<std::string>{"SECRETARIES", "DIRECTORIES", "LIBRARIES"}));
}

TEST(NounTableEdgeCases, TwoWordNounsKeepTheirInnerBlank) {
  const NounTable table = LoadedBuiltInTable();
  struct Case {
    int number = 0;
    std::string blankWord;
  };
  for (const Case& c : {Case{21, "BUS STOP"}, Case{55, "ICE CREAM"}}) {
    // Both sentences ask for the singular, so the blank word and the singular must be the same
    // text, inner blank included.
    EXPECT_EQ(table[c.number].blankWord, c.blankWord);
    EXPECT_EQ(table[c.number].singular, c.blankWord);
  }
  EXPECT_EQ(table[21].plural, "BUS STOPS");
  EXPECT_EQ(table[55].plural, "ICE CREAM");
}

}  // namespace
}  // namespace lexomar
