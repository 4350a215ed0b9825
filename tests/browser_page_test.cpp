// SPDX-License-Identifier: GPL-3.0-or-later
// The student page in a real browser: Debian's Chromium, headless, opens the page of a real
// `lexomar serve`, a student's keys go in as key events, and the canvas's pixels must equal the
// PNGs of a headless --script run of the same keys, screen for screen. The on-page F10 button
// stops the lesson, and the scores file is the headless run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/json/value.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "console/headless/script.h"
#include "console/screen_store.h"
#include "support/browser_script.h"
#include "support/devtools_browser.h"
#include "support/file_bytes.h"
#include "support/frame_screen.h"
#include "support/lesson_script.h"
#include "support/other_site.h"
#include "support/protocol_client.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/serve_process.h"
#include "support/wait_for.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

TEST(BrowserPage, ShowsTheScreensOfAHeadlessRunAndF10ByItsButtonWritesTheScores) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  const ProgramState state = SignedInState();
  const NounRecord& first = state.nounTable[1];
  const std::string signIn =
      "await CAPS LOCK ON\npng caps.png\nkey A\nawait PRESS S TO START\npng title.png\nkey S\n"
      "await WRITE YOUR LOGIN NAME\ntype KOLPEN.03\npng login.png\n";
  const std::string toTheAnswers =
      "key Enter\nawait WRITE YOUR CLASS SECTION\ntype OPB\nkey Enter\n"
      "await PRESS C TO CONTINUE\npng instructions.png\nkey C\nawait PLEASE CHOOSE YOUR SPEED\n"
      "png speed.png\ntype 3\nkey Enter\n" +
      StopMarkerAt(static_cast<int>(first.spelling)) + "await @6,9 PRONUNCIATION\n";
  const std::string answers =
      StopMarkerAt(static_cast<int>(first.pronunciation)) + "await @21,1   AND COMPLETE\n" +
      "png sentence.png\ntype " + first.blankWord + "\npng typed.png\nkey Enter\n" +
      "await PRESS <ENTER>\npng completed.png\nkey Enter\nawait PRESS ANY KEY TO CONTINUE\n"
      "png scores.png\n";
  const ScriptRun headless = RunLexomar(signIn + toTheAnswers + answers +
                                        "key F10\nawait YOUR CHOICE\ntype 1\nkey Enter\n");
  ASSERT_EQ(headless.exitStatus, 0) << headless.err;
  const std::string expectedScores = headless.file("BKOLPEN.VK1");
  ASSERT_FALSE(expectedScores.empty());

  {
    ServeProcess server(FreshFolder("browser-serve"));
    DevtoolsBrowser browser("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_TRUE(RunInBrowser(browser, signIn, headless.folder));
    // A reload takes up the same run: the typed name is still there, and the run goes on.
    browser.reload();
    EXPECT_TRUE(RunInBrowser(browser, "png login.png\n", headless.folder));
    EXPECT_TRUE(RunInBrowser(browser, toTheAnswers, headless.folder));
    // The README's picture of the page (tools/make-pictures.sh asks for it).
    if (const char* picture = std::getenv("LEXOMAR_PAGE_PICTURE")) {
      std::ofstream(picture, std::ios::binary) << browser.screenshotPng();
    }
    EXPECT_TRUE(RunInBrowser(browser, answers, headless.folder));
    // The canvas is shown at a whole-number scale of the 4:3 picture.
    const boost::json::value size = browser.evaluate(
        "(() => { const c = document.getElementById('screen'); return [c.clientWidth, "
        "c.clientHeight]; })()");
    const auto width = size.as_array().at(0).to_number<int>();
    const auto height = size.as_array().at(1).to_number<int>();
    EXPECT_EQ(width % 320, 0);
    EXPECT_EQ(width / 320 * 240, height);

    browser.click("f10");
    EXPECT_TRUE(RunInBrowser(browser, "await YOUR CHOICE\n", headless.folder));
    const auto scores = server.folder() / "BKOLPEN.VK1";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(scores); }, 5s));
    EXPECT_EQ(WithoutDateAndTime(FileBytes(scores)), WithoutDateAndTime(expectedScores));
    // The teacher's choice 1 ends the run: the page says so and offers a new one.
    EXPECT_TRUE(RunInBrowser(browser, "type 1\nkey Enter\n", headless.folder));
    EXPECT_TRUE(WaitFor(
        [&] {
          const auto shown = browser.evaluate(
              "getComputedStyle(document.getElementById('notice')).display === 'flex' && "
              "document.getElementById('notice-text').textContent");
          return shown.is_string() && shown.as_string() == "This run has ended.";
        },
        5s));
  }
  std::filesystem::remove_all(headless.folder);
}

TEST(BrowserPage, SaysWhenTheTeacherEndedTheRunAndWhetherTheScoresWereSaved) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  struct Case {
    const char* name;
    std::string script;  // where the run stands when the teacher stops it
    std::string notice;
  };
  const std::vector<Case> cases = {
      {"before the lesson", "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\n",
       "The teacher ended this run before the lesson began: there were no scores to save."},
      {"in the lesson", SignInScript("KOLPEN", "OPB", 3) + "await @19,2 XXXXX\n",
       "The teacher ended this run. Your scores were saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServeProcess server(FreshFolder("browser-teacher-stop"));
    DevtoolsBrowser browser("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(RunInBrowser(browser, c.script, {}));
    const auto id = browser.evaluate("sessionStorage.getItem('lexomar-session')");
    ASSERT_TRUE(id.is_string());
    TeacherStops(server.port(), server.teacherToken(), std::string(id.as_string()));
    std::string shown;
    EXPECT_TRUE(WaitFor(
        [&] {
          const auto text = browser.evaluate(
              "getComputedStyle(document.getElementById('notice')).display === 'flex' && "
              "document.getElementById('notice-text').textContent");
          shown = text.is_string() ? std::string(text.as_string()) : "";
          return shown == c.notice;
        },
        5s))
        << shown;
  }
}

// The notice the page shows, or "" while it shows none.
std::string NoticeOf(DevtoolsBrowser& browser) {
  try {
    const auto text = browser.evaluate(
        "getComputedStyle(document.getElementById('notice')).display === 'flex' && "
        "document.getElementById('notice-text').textContent");
    return text.is_string() ? std::string(text.as_string()) : "";
  } catch (const std::runtime_error&) {
    return "";  // between two documents
  }
}

std::size_t LinesWith(const std::filesystem::path& file, const std::string& part) {
  std::ifstream in(file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) count += line.find(part) != std::string::npos;
  return count;
}

// The scores folder is gone, so no run can start: the page says so and tries again by itself
// after 10 seconds, not every second; pages reloaded by the class meanwhile add no log lines
// past the first of the minute. Once the folder is back, the next try starts the run.
TEST(BrowserPage, ARunThatCannotStartSaysSoAndTriesAgainAfterTenSeconds) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  const std::string cannotStart = "The server could not start a run. Trying again in 10 seconds...";
  const std::filesystem::path logFile = FreshFolder("browser-cannot-start-log") / "serve.log";
  {
    ServeProcess server(FreshFolder("browser-cannot-start"), {}, logFile);
    std::filesystem::remove_all(server.folder());
    DevtoolsBrowser browser("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(WaitFor([&] { return NoticeOf(browser) == cannotStart; }, 10s))
        << NoticeOf(browser);
    for (int reload = 0; reload < 3; ++reload) {
      browser.reload();
      ASSERT_TRUE(WaitFor([&] { return NoticeOf(browser) == cannotStart; }, 10s))
          << NoticeOf(browser);
    }
    const auto refusedAt = std::chrono::steady_clock::now();
    std::filesystem::create_directory(server.folder());
    EXPECT_TRUE(WaitFor([&] { return !server.runProcesses().empty(); }, 30s));
    // The last try was made before its notice showed: the next one waits its 10 s from then.
    EXPECT_GE(std::chrono::steady_clock::now() - refusedAt, 8s);
    EXPECT_TRUE(RunInBrowser(browser, "await CAPS LOCK ON\n", {}));
    EXPECT_EQ(NoticeOf(browser), "");
  }
  // Four pages refused within the minute: one line.
  EXPECT_EQ(LinesWith(logFile, "cannot start a run"), 1u);
  std::filesystem::remove_all(logFile.parent_path());
}

// A page of another site puts the student's page and the teacher's page (also with the token,
// in a browser whose teacher is signed in) in frames: the browser shows its error page in each
// instead, so no run starts and nothing of the class can be clicked through the other site. A
// page of a third site, framed beside them, shows that frames of other sites are shown at all.
TEST(BrowserPage, AnotherSiteCannotFrameTheStudentsOrTheTeachersPage) {
  if (!std::filesystem::exists(kChromium)) GTEST_SKIP() << kChromium << " is not installed";
  ServeProcess server(FreshFolder("browser-framed"));
  const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
  const OtherSite third("<!DOCTYPE html><html><body><p>A third site.</p></body></html>",
                        "127.0.0.3");
  const std::vector<std::string> framed = {own + "/", own + "/teacher", server.teacherUrl()};
  std::string page = "<!DOCTYPE html><html><body><iframe src=\"" + third.url() + "\"></iframe>";
  for (const std::string& url : framed) page += "<iframe src=\"" + url + "\"></iframe>";
  page += "</body></html>";
  const OtherSite site(page);
  // The teacher signs in in this browser first: the cookie would go with a frame's request.
  DevtoolsBrowser browser(server.teacherUrl());
  ASSERT_TRUE(WaitFor(
      [&] {
        const auto runs = browser.evaluate("document.getElementById('runs') !== null");
        return runs.is_bool() && runs.as_bool();
      },
      10s));
  browser.evaluate("location.href = '" + site.url() + "'; true");
  std::vector<DevtoolsBrowser::Frame> frames;
  const auto documentOf = [&](const std::string& url) {
    for (const auto& frame : frames) {
      if (frame.url == url) return frame.documentUrl;
    }
    return std::string();
  };
  const auto allShown = [&] {
    try {
      frames = browser.framesOfOtherSites();
    } catch (const std::runtime_error&) {
      return false;  // a frame between two documents
    }
    if (documentOf(third.url()) != third.url()) return false;
    return std::all_of(framed.begin(), framed.end(),
                       [&](const std::string& url) { return !documentOf(url).empty(); });
  };
  EXPECT_TRUE(WaitFor(allShown, 10s)) << [&] {
    std::string shown;
    for (const auto& frame : frames) shown += frame.url + " shows " + frame.documentUrl + "\n";
    return shown;
  }();
  for (const std::string& url : framed) {
    EXPECT_TRUE(documentOf(url).starts_with("chrome-error:"))
        << url << " shows " << documentOf(url);
  }
  // The student's page never ran its script there: it opened no run.
  EXPECT_TRUE(server.runProcesses().empty());
}

}  // namespace
}  // namespace lexomar::test
