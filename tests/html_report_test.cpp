// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML class report in a real browser: Debian's headless Chromium loads the page written by
// the real binary without a console message, finds its charts and tables, and prints it on A4;
// the page itself names no other file, font, script or address.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/start_program.h"
#include "scores/scores_file.h"
#include "support/devtools_browser.h"
#include "support/file_bytes.h"
#include "support/script_run.h"

namespace lexomar::test {
namespace {

namespace fs = std::filesystem;

std::string ScoresFile(const std::string& loginName, float score, const std::string& lastLine) {
  ProgramState state;
  SetFixedTexts(state.fixedTexts);
  state.roster.studentCount = 1;
  state.roster.students[1] = {loginName, "OPB", score};
  state.questionLog.lines[1] =
      " 1. MUSEUM WE ARE GOING TO A -----.   1 WRONG// 2 RIGHT// 3 WRONG// 2 RIGHT//MUSEUM RIGHT";
  state.questionLog.lines[2] = lastLine;
  return ScoresFileContent(state, "12-24-2026", "08:15:00");
}

ScriptRun Chromium(const fs::path& folder, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--headless", "--no-sandbox", "--disable-gpu",
                                       "--user-data-dir=" + (folder / "profile").string(),
                                       "--enable-logging=stderr", "--v=0"});
  return RunLexomarCommand(arguments, folder, {}, {"HOME=" + folder.string()}, kChromium);
}

TEST(HtmlReport, ChromiumShowsAndPrintsTheSelfContainedPage) {
  ASSERT_TRUE(fs::exists(kChromium)) << "tools/install-deps.sh installs chromium";
  const fs::path folder = FreshFolder("html");
  fs::create_directory(folder / "class");
  // A login name with the characters HTML gives a meaning to.
  std::ofstream(folder / "class" / "B_B_&.VK1", std::ios::binary)
      << ScoresFile("<B>&\"'", 3, " 2. CLASS THERE ARE NO ------- TODAY.  2 WRONG//");
  std::ofstream(folder / "class" / "BANNA.VK1", std::ios::binary)
      << ScoresFile("ANNA", -1, " 2. CLASS THERE ARE NO ------- TODAY. ");

  const ScriptRun report = RunLexomarCommand({"report", "--html", "page.html", "class"}, folder);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  EXPECT_NE(report.out.find("RUNS 2, STUDENTS 2,"), std::string::npos) << report.out;
  const std::string page = FileBytes(folder / "page.html");
  ASSERT_TRUE(page.starts_with("<!DOCTYPE html>")) << page.substr(0, 100);
  for (const char* outside : {"<script", "src=", "href=", "url(", "@import", "http:", "https:"}) {
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  }
  EXPECT_NE(page.find("&lt;B&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_EQ(page.find("<B>"), std::string::npos);
  EXPECT_TRUE(page.find("size: A4") != std::string::npos);
  // Nothing but the page beside the folder it was made from: no temporary file left.
  std::vector<std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    entries.push_back(entry.path().filename().string());
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"class", "page.html"}));

  const std::string url = "file://" + (folder / "page.html").string();
  const ScriptRun dom = Chromium(folder, {"--dump-dom", url});
  ASSERT_EQ(dom.exitStatus, 0) << dom.err;
  for (const char* chart : {"The spread of scores", "Wrong tries per noun in each step",
                            "Spelling choices", "Ending sound choices"}) {
    EXPECT_NE(dom.out.find(std::string("aria-label=\"") + chart + "\""), std::string::npos)
        << chart;
  }
  EXPECT_NE(dom.out.find("<td>ANNA</td>"), std::string::npos);
  // Chromium logs every message of the page's console, errors included, as CONSOLE lines.
  EXPECT_EQ(dom.err.find("CONSOLE"), std::string::npos) << dom.err;

  const ScriptRun pdf = Chromium(
      folder, {"--no-pdf-header-footer", "--print-to-pdf=" + (folder / "page.pdf").string(), url});
  ASSERT_EQ(pdf.exitStatus, 0) << pdf.err;
  const std::string printed = FileBytes(folder / "page.pdf");
  ASSERT_TRUE(printed.starts_with("%PDF")) << pdf.err;
  // A4 is 595 by 842 points, give or take Chromium's rounding; every page of it.
  const std::string box = "/MediaBox [0 0 ";
  int pages = 0;
  for (std::size_t at = printed.find(box); at != std::string::npos;
       at = printed.find(box, at + 1)) {
    double width = 0, height = 0;
    ASSERT_EQ(std::sscanf(printed.c_str() + at + box.size(), "%lf %lf", &width, &height), 2);
    EXPECT_NEAR(width, 595, 1.5);
    EXPECT_NEAR(height, 842, 1.5);
    ++pages;
  }
  EXPECT_GE(pages, 1);
  fs::remove_all(folder);
}

// In Chromium a file name too long for its column breaks only after its dots, and the text of
// every cell of the runs table stays inside its column.
TEST(HtmlReport, FileNamesBreakOnlyAtTheirDots) {
  const fs::path folder = FreshFolder("html-names");
  fs::create_directory(folder / "class");
  const ScriptRun run =
      RunLexomar(SignInScript("ANNA", "OPA") + "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n",
                 folder / "class");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string scores = FileBytes(folder / "class" / "AANNA.VK1");
  for (const char* name : {"AANNA.FROM.THE.STICK.OF.THE.SCHOOLS.OWN.LIBRARY.VK1",
                           "AANNAFROMTHESTICKOFTHESCHOOLSOWN.LIBRARY.VK1.~12~"}) {
    std::ofstream(folder / "class" / name, std::ios::binary) << scores;
  }
  const ScriptRun report = RunLexomarCommand({"report", "--html", "page.html", "class"}, folder);
  ASSERT_EQ(report.exitStatus, 0) << report.err;
  DevtoolsBrowser browser("file://" + (folder / "page.html").string());
  // Per file cell: the characters before each line break, by where each character stands.
  const boost::json::value breaks = browser.evaluate(R"((() => {
    const cells = [...document.querySelectorAll('td.file')];
    return cells.map(cell => {
      const before = [];
      let lastTop = null;
      const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
      let previous = '';
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (let i = 0; i < node.length; ++i) {
          const range = document.createRange();
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const top = range.getBoundingClientRect().top;
          if (lastTop !== null && top > lastTop + 1) before.push(previous);
          lastTop = top;
          previous = node.data[i];
        }
      }
      return before.join('');
    });
  })())");
  ASSERT_TRUE(breaks.is_array()) << breaks;
  ASSERT_EQ(breaks.as_array().size(), 3u) << breaks;
  std::size_t broken = 0;
  for (const boost::json::value& cell : breaks.as_array()) {
    const std::string before(cell.as_string());
    EXPECT_EQ(before.find_first_not_of('.'), std::string::npos) << breaks;
    broken += before.size();
  }
  // The long names do break: the check above has something to check.
  EXPECT_GE(broken, 2u) << breaks;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace lexomar::test
