// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a teacher's own noun list: every screen of a question shows the list's
// nouns in their places, the log lines and the scores file hold them, the end marker follows the
// last noun, a restart asks the list again, and the class report reads the file; a file with
// errors starts nothing; the built-in list written out with --nouns-template gives the very
// scores file of the built-in list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/noun_table.h"
#include "support/lesson_script.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

// One noun of each blank form, a drill letter (É) in the first, every spelling and ending label
// chosen once (the wrong tries take the ones no noun has), and a sentence that fills both of its
// rows and still does after the blank is filled.
constexpr const char* kThreeNouns =
    "singular,plural,spelling,ending,sentence,blank\n"
    "CAFÉ,CAFÉS,S,Z,WE MEET AT THE ------.,SINGULAR\n"
    "# two more\n"
    "BOX,BOXES,ES,EZ,THE ------ ARE FULL.,PLURAL\n"
    "GOOSE,GEESE,OTHER,OTHER,\"THREE ------ SWIM IN THE LAKE BEHIND MY SCHOOL, AND THEY COME "
    "BACK EVERY SPRING.\",PLURAL\n";

std::string Row(int column, const std::string& text, std::size_t characters) {
  return std::string(static_cast<std::size_t>(column - 1), ' ') + text +
         std::string(40 - static_cast<std::size_t>(column - 1) - characters, ' ');
}

fs::path WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The screens of the first question, with a wrong try in the spelling step and in the sentence.
std::string FirstQuestionScript() {
  return "await @19,2 XXXXX\nshow\n" + StopMarkerAt(3) + "await @15,10 WRONG\nwait 4001\n" +
         StopMarkerAt(2) + "await @6,9 PRONUNCIATION\nawait @19,2 XXXXX\nshow\n" + StopMarkerAt(2) +
         "await @21,1   AND COMPLETE\nshow\ntype CAFE\nkey Enter\n"
         "await THESE LETTERS\nshow\nkey Enter\n"
         "await @21,1   AND COMPLETE\ntype CAFÉ\nkey Enter\nawait PRESS <ENTER>\nshow\n"
         "key Enter\nawait PRESS ANY KEY TO CONTINUE\nkey Space\n";
}

// The third question: a wrong pronunciation try, then the completed sentence on both rows.
std::string ThirdQuestionScript() {
  return StopMarkerAt(4) + "await @6,9 PRONUNCIATION\n" + StopMarkerAt(1) +
         "await @15,10 WRONG\nwait 3001\n" + StopMarkerAt(4) +
         "await @21,1   AND COMPLETE\ntype GEESE\nkey Enter\nawait PRESS <ENTER>\nshow\n"
         "key Enter\nawait PRESS ANY KEY TO CONTINUE\nkey Space\n";
}

TEST(NounFileRun, ThreeNounsOfTheTeachersOwn) {
  const fs::path folder = FreshFolder("three-nouns");
  const fs::path nouns = WriteFile(folder / "nouns.csv", kThreeNouns);
  NounPlan boxes;
  boxes.spellingPlaces = {1};
  boxes.pronunciationPlaces = {3};
  boxes.sentenceLines = {"BOXES"};
  const std::string script =
      SignInScript() + FirstQuestionScript() + QuestionScript(boxes) + ThirdQuestionScript() +
      "await STOPPED AT QUESTION\nshow\nawait YOUR CHOICE\ntype 3\nkey Enter\n" + SignInScript() +
      "await @19,2 XXXXX\nshow\n";
  const ScriptRun run = RunLexomarWith({"--nouns", nouns.string()}, script, folder);
  EXPECT_EQ(run.exitStatus, 3) << run.err;
  const auto screens = run.screens();
  ASSERT_EQ(screens.size(), 8u) << run.out << run.err;

  const auto& spelling = screens[0];
  EXPECT_EQ(spelling[2], Row(10, "WORD #  1", 9));
  EXPECT_EQ(spelling[9], Row(15, "CAFÉ", 4));
  const auto& pronunciation = screens[1];
  EXPECT_EQ(pronunciation[9], Row(15, "CAFÉS", 5));
  const auto& sentence = screens[2];
  EXPECT_EQ(sentence[4], Row(15, "CAFÉ", 4));
  EXPECT_EQ(sentence[9], Row(1, "WE MEET AT THE ------.", 22));
  EXPECT_EQ(sentence[10], Row(1, "", 0));
  const auto& hint = screens[3];
  EXPECT_EQ(hint[12], Row(10, "CÉAF", 4));
  const auto& completed = screens[4];
  EXPECT_EQ(completed[9], Row(1, "WE MEET AT THE CAFÉ .", 21));
  EXPECT_EQ(completed[10], Row(1, "", 0));
  EXPECT_EQ(completed[11], Row(10, "CAFÉ", 4));
  EXPECT_EQ(completed[14], Row(10, "CORRECT", 7));
  const auto& twoRows = screens[5];
  EXPECT_EQ(twoRows[9], "THREE GEESE  SWIM IN THE LAKE BEHIND MY ");
  EXPECT_EQ(twoRows[10], "SCHOOL, AND THEY COME BACK EVERY SPRING.");
  EXPECT_EQ(twoRows[11], Row(10, "GEESE", 5));
  // The end marker stands behind the third noun.
  const auto& stop = screens[6];
  EXPECT_NE(std::find(stop.begin(), stop.end(), Row(1, "STOPPED AT QUESTION  4", 22)), stop.end())
      << run.out;
  // A restart asks the teacher's list again from its first noun.
  EXPECT_EQ(screens[7][9], Row(15, "CAFÉ", 4));

  const std::string scores = run.file("BKOLPEN.VK1");
  const std::string sentence3 =
      "THREE ------ SWIM IN THE LAKE BEHIND MY SCHOOL, AND THEY COME BACK EVERY SPRING.";
  const std::string lines =
      "\r\n 1. CAF\x90 WE MEET AT THE ------.  3 WRONG// 2 RIGHT// 2 RIGHT//CAFE WRONGCAF\x90 RIGHT"
      "\r\n 2. BOX THE ------ ARE FULL.  1 RIGHT// 3 RIGHT//BOXES RIGHT"
      "\r\n 3. GOOSE " +
      sentence3 + "  4 RIGHT// 1 WRONG// 4 RIGHT//GEESE RIGHT\r\n";
  const std::size_t at = scores.find(lines);
  ASSERT_NE(at, std::string::npos) << scores;
  EXPECT_NE(scores.substr(0, at).find("OVERALL SCORES FOR KOLPEN.0:  7"), std::string::npos)
      << scores.substr(0, at);
  std::string emptyLines;
  for (int line = 4; line <= 100; ++line) emptyLines += "\r\n";
  EXPECT_EQ(scores.substr(at + lines.size()), emptyLines);

  // The class report reads the file as it reads one of the built-in list.
  const ScriptRun report = RunLexomarCommand({"report", "--csv", "nouns", folder.string()});
  EXPECT_EQ(report.exitStatus, 0) << report.err;
  EXPECT_EQ(report.out,
            "number,noun,runs_reached,runs_finished,spelling_wrong,pronunciation_wrong,"
            "sentence_wrong,spelling_first_try,pronunciation_first_try,sentence_first_try,"
            "spelling_tried,pronunciation_tried,sentence_tried\r\n"
            "1,CAFÉ,1,1,1,0,1,0,1,0,1,1,1\r\n"
            "2,BOX,1,1,0,0,0,1,1,1,1,1,1\r\n"
            "3,GOOSE,1,1,0,1,0,1,0,1,1,1,1\r\n");
  // Finished when the report knows the list; without it, not guessed.
  for (const bool named : {true, false}) {
    std::vector<std::string> arguments = {"report", "--csv", "runs", folder.string()};
    if (named) arguments.insert(arguments.begin() + 1, {"--nouns", nouns.string()});
    const ScriptRun runs = RunLexomarCommand(arguments);
    EXPECT_EQ(runs.exitStatus, 0) << runs.err;
    EXPECT_NE(runs.out.find("BKOLPEN.VK1,KOLPEN.0,OPB,"), std::string::npos) << runs.out;
    const std::string scoresAndWrongTries =
        named ? ",7,3,yes,1,1,1," + nouns.string() + ",67%,67%,67%\r\n"
              : ",7,3,unknown list,1,1,1,,67%,67%,67%\r\n";
    EXPECT_EQ(
        runs.out.substr(runs.out.size() - std::min(runs.out.size(), scoresAndWrongTries.size())),
        scoresAndWrongTries)
        << runs.out;
  }
  fs::remove_all(folder);
}

// A file with errors starts nothing: no screen, no file; every error on standard error.
TEST(NounFileRun, FileWithErrorsStartsNothing) {
  const fs::path folder = FreshFolder("bad-nouns");
  std::string bad = "singular,plural,spelling,ending,sentence,blank\n";
  for (int n = 0; n < 12; ++n) bad += "CAT,CATS,ESS,S,THE ------.,PLURALS\n";
  const fs::path nouns = WriteFile(folder / "bad.csv", bad);
  struct BadCase {
    std::vector<std::string> arguments;
    std::vector<std::string> firstLines;  // the first lines of standard error
    std::string lastLine;
  };
  const std::vector<BadCase> cases = {
      {{"--nouns", nouns.string()},
       {nouns.string() + ":2: spelling: \"ESS\" is not a category; use ES, S, IES or OTHER",
        nouns.string() + ":2: blank: \"PLURALS\" is not a form of the noun; use SINGULAR or "
                         "PLURAL, the form that fills the blank",
        nouns.string() + ":3: spelling: \"ESS\" is not a category; use ES, S, IES or OTHER"},
       nouns.string() + ": 4 more errors not listed"},
      {{"--nouns", (folder / "none.csv").string()},
       {},
       (folder / "none.csv").string() + ": cannot be read: No such file or directory"},
      {{"--nouns", folder.string()},
       {},
       folder.string() + ": is a folder; name a CSV file of nouns"},
      {{"--nouns", nouns.string(), "--nouns", nouns.string()},
       {},
       "lexomar: --nouns is given more than once; name one noun file (see lexomar --help)"},
  };
  for (const BadCase& c : cases) {
    const ScriptRun run = RunLexomarWith(c.arguments, "show\nkey A\nshow\n", folder);
    EXPECT_EQ(run.exitStatus, 2) << c.lastLine;
    EXPECT_EQ(run.out, "") << c.lastLine;
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = run.err.find('\n', from)) != std::string::npos; from = end + 1) {
      lines.push_back(run.err.substr(from, end - from));
    }
    ASSERT_FALSE(lines.empty()) << c.lastLine;
    EXPECT_EQ(lines.back(), c.lastLine);
    for (std::size_t i = 0; i < c.firstLines.size(); ++i) {
      ASSERT_LT(i, lines.size());
      EXPECT_EQ(lines[i], c.firstLines[i]);
    }
    if (!c.firstLines.empty()) {
      EXPECT_EQ(lines.size(), 21u) << run.err;
    }
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"bad.csv"});
  fs::remove_all(folder);
}

TEST(NounFileRun, HelpNamesTheOptions) {
  const ScriptRun run = RunLexomarWith({"--help"}, "");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.out.find("[--nouns FILE] [--nouns-template]"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  --nouns FILE   ask the nouns of the CSV file FILE"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  --nouns-template\n                 write the built-in nouns"),
            std::string::npos)
      << run.out;
}

// The whole lesson on the built-in list and on its template gives the same scores file, date and
// time aside.
TEST(NounFileRun, TemplateGivesTheScoresFileOfTheBuiltInList) {
  const fs::path folder = FreshFolder("template");
  const ScriptRun written = RunLexomarWith({"--nouns-template"}, "show\n", folder);
  ASSERT_EQ(written.exitStatus, 0) << written.err;
  EXPECT_EQ(written.out.rfind("singular,plural,spelling,ending,sentence,blank\nMUSEUM,MUSEUMS,S,Z,"
                              "\"WE ARE GOING TO A -----. \",SINGULAR\n",
                              0),
            0u)
      << written.out;
  const fs::path nouns = WriteFile(folder / "template.csv", written.out);

  std::vector<NounPlan> plans;
  for (const NounRecord& noun : BuiltInNounList()) plans.push_back(RightAtFirstTry(noun));
  const std::string script =
      SignInScript() + LessonScript(plans) + "await STOPPED AT QUESTION  96\n";
  const fs::path builtInFolder = FreshFolder("template-built-in");
  const fs::path templateFolder = FreshFolder("template-file");
  const ScriptRun builtIn = RunLexomar(script, builtInFolder);
  const ScriptRun fromFile = RunLexomarWith({"--nouns", nouns.string()}, script, templateFolder);
  EXPECT_EQ(builtIn.exitStatus, 3) << builtIn.err;
  EXPECT_EQ(fromFile.exitStatus, 3) << fromFile.err;
  // The date and the time stand in the zones from column 14 to 41 of the summary line.
  auto withoutClock = [](std::string scores) {
    if (scores.size() > 42) scores.replace(14, 28, 28, '#');
    return scores;
  };
  const std::string expected = withoutClock(builtIn.file("BKOLPEN.VK1"));
  ASSERT_GT(expected.size(), 2000u);
  EXPECT_EQ(withoutClock(fromFile.file("BKOLPEN.VK1")), expected);
  for (const fs::path& f : {folder, builtInFolder, templateFolder}) fs::remove_all(f);
}

}  // namespace
}  // namespace lexomar::test
