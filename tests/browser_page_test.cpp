// SPDX-License-Identifier: GPL-3.0-or-later
// The student page in a real browser: Debian's Chromium, headless, opens the page of a real
// `lexomar serve`, a student's keys go in as key events, and the canvas's pixels must equal the
// PNGs of a headless --script run of the same keys, screen for screen. The on-page F10 button
// stops the lesson, and the scores file is the headless run's.
#include <gtest/gtest.h>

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
#include "support/frame_screen.h"
#include "support/lesson_script.h"
#include "support/protocol_client.h"
#include "support/scores_text.h"
#include "support/script_run.h"
#include "support/serve_process.h"

namespace lexomar::test {
namespace {

using namespace std::chrono_literals;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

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
    EXPECT_EQ(WithoutDateAndTime(ReadFile(scores)), WithoutDateAndTime(expectedScores));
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
    const std::string& url = server.teacherUrl();
    TeacherStops(server.port(), url.substr(url.find("#token=") + 7), std::string(id.as_string()));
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

}  // namespace
}  // namespace lexomar::test
