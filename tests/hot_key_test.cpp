// SPDX-License-Identifier: GPL-3.0-or-later
// The hot key through the console, driven by key scripts on the headless front-end: when a press
// of F10 is acted on, what the running code and the polls see of it, and how it is held off.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "support/test_console.h"

namespace lexomar {
namespace {

// A console with F10 trapped and bound to `handler`, as the start sequence arms it.
struct ArmedConsole : test::TestConsole {
  explicit ArmedConsole(const std::string& script) : TestConsole(script) {}

  int runArmed(const std::function<void()>& handler, const std::function<void()>& body) {
    return run([&](Console& c) {
      c.reset();
      c.runUnderHotKey(keys::F10, handler, body);
    });
  }
};

// F10 during a pause is acted on in that pause, at the count it came, and what followed the
// pause never runs.
TEST(HotKey, PressDuringAPauseIsActedOnInThatPause) {
  ArmedConsole tc("wait 300\nkey F10\nwait 5000\n");
  std::vector<Counts> entered;
  bool afterPause = false;
  EXPECT_EQ(tc.runArmed([&] { entered.push_back(tc.frontend.now()); },
                        [&] {
                          tc.console.pause(1000);
                          afterPause = true;
                        }),
            -1);
  EXPECT_EQ(entered, std::vector<Counts>{300});
  EXPECT_FALSE(afterPause);
}

// In a key wait or a poll the press is acted on in that very wait: the key never comes back
// from it.
TEST(HotKey, PressDuringAKeyWaitOrPollIsActedOnThere) {
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> waits = {
      {"waitKey", [](Console& c) { c.waitKey(); }},
      {"waitKeyFor", [](Console& c) { c.waitKeyFor(100000); }},
      {"poll",
       [](Console& c) {
         for (int i = 0; i < 1000; ++i) c.poll();
       }},
  };
  for (const auto& named : waits) {
    const char* name = named.first;
    const auto& wait = named.second;  // a plain reference: a lambda may capture it
    ArmedConsole tc("key F10\nwait 5000\n");
    int entries = 0;
    bool returned = false;
    EXPECT_EQ(tc.runArmed([&] { ++entries; },
                          [&] {
                            wait(tc.console);
                            returned = true;
                          }),
              -1)
        << name;
    EXPECT_EQ(entries, 1) << name;
    EXPECT_FALSE(returned) << name;
  }
}

// A line being typed is finished first: the keys after F10 are still echoed, Enter ends the line,
// and only then is the handler entered; the typed line is never handed back.
TEST(HotKey, PressInALineInputIsActedOnAfterEnter) {
  ArmedConsole tc("type AB\nkey F10\ntype CD\nkey Enter\nwait 100\n");
  int entries = 0;
  std::string rowAtEntry;
  int cursorRowAtEntry = 0;
  std::optional<std::string> returned;
  EXPECT_EQ(tc.runArmed(
                [&] {
                  ++entries;
                  rowAtEntry = tc.row(1);
                  cursorRowAtEntry = tc.console.cursor().row();
                },
                [&] { returned = tc.console.lineInput(); }),
            -1);
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(returned.has_value()) << "the line came back: " << *returned;
  EXPECT_EQ(rowAtEntry, "? ABCD" + std::string(34, ' '));
  EXPECT_EQ(cursorRowAtEntry, 2) << "the line end comes before the handler";
}

// Without a press the same line comes back whole: the test above fails for the right reason.
TEST(HotKey, LineInputWithoutAPressReturnsTheLine) {
  ArmedConsole tc("type AB\ntype CD\nkey Enter\nwait 100\n");
  int entries = 0;
  std::optional<std::string> returned;
  EXPECT_EQ(tc.runArmed([&] { ++entries; }, [&] { returned = tc.console.lineInput(); }), -1);
  EXPECT_EQ(entries, 0);
  EXPECT_EQ(returned, "ABCD");
}

// While the handler runs after a press, F10 is held off: further presses do nothing and never
// reach a poll, while other keys typed meanwhile do.
TEST(HotKey, HeldOffWhileTheHandlerRuns) {
  // The closing show keeps the script going until its last wait has passed.
  ArmedConsole tc("key F10\nwait 100\nkey F10\nkey Q\nkey F10\nwait 1000\nshow\n");
  int entries = 0;
  std::vector<Key> polled;
  EXPECT_EQ(tc.runArmed(
                [&] {
                  ++entries;
                  tc.console.pause(500);
                  while (const auto key = tc.console.poll()) polled.push_back(*key);
                },
                [&] { tc.console.waitKey(); }),
            -1);
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(polled, std::vector<Key>{Key::Character('Q')});
}

// A handler entered by the program itself (the end of the list), not by the key, leaves F10
// live: a press abandons it and enters it again from its start, and from then on it is held off.
TEST(HotKey, HandlerEnteredDirectlyStaysLive) {
  ArmedConsole tc("wait 200\nkey F10\nwait 300\nkey F10\nwait 5000\n");
  std::vector<Counts> entered;
  int finished = 0;
  const std::function<void()> handler = [&] {
    entered.push_back(tc.frontend.now());
    tc.console.pause(1000);
    ++finished;
  };
  EXPECT_EQ(tc.runArmed(handler, handler), -1);
  EXPECT_EQ(entered, (std::vector<Counts>{0, 200}));
  EXPECT_EQ(finished, 1);
}

// "Held off until it returns": once the handler has returned, a new press is acted on again.
TEST(HotKey, LiveAgainAfterTheHandlerReturns) {
  ArmedConsole tc("key F10\nwait 100\nkey F10\nwait 5000\n");
  int entries = 0;
  EXPECT_EQ(tc.run([&](Console& c) {
    c.reset();
    const auto handler = [&] { ++entries; };
    c.runUnderHotKey(keys::F10, handler, [&] { c.waitKey(); });    // the handler returns at once
    c.runUnderHotKey(keys::F10, handler, [&] { c.pause(1000); });  // the second press
  }),
            -1);
  EXPECT_EQ(entries, 2);
}

struct ReachCase {
  const char* name = "";
  bool armed = false;       // the poll runs under the hot key
  Key trapped = keys::F10;  // the key trapped there
  bool resetFirst = false;  // a reset inside the run before the poll
  bool afterRun = false;    // the poll runs after an armed run has returned
  bool reachesPoll = false;
};

// F10 reaches the poll as code 0 and scan code 68 unless it is trapped and bound; a reset
// removes the trap and the binding, and so does the end of the armed run.
TEST(HotKey, WhenF10ReachesThePoll) {
  const std::vector<ReachCase> cases = {
      {"neither", false, keys::F10, false, false, true},
      {"anotherKeyTrapped", true, keys::FunctionKey(9), false, false, true},
      {"trappedAndBound", true, keys::F10, false, false, false},
      {"trappedBoundThenReset", true, keys::F10, true, false, true},
      {"afterTheArmedRun", false, keys::F10, false, true, true},
  };
  for (const ReachCase& c : cases) {
    test::TestConsole tc("key F10\nwait 100\n");
    int entries = 0;
    std::optional<Key> polled;
    EXPECT_EQ(tc.run([&](Console& console) {
      console.reset();
      const auto pollForF10 = [&] {
        if (c.resetFirst) console.reset();
        for (int i = 0; i < 10 && !polled; ++i) polled = console.poll();
      };
      const auto handler = [&] { ++entries; };
      if (c.afterRun) console.runUnderHotKey(keys::F10, handler, [] {});
      if (c.armed) {
        console.runUnderHotKey(c.trapped, handler, pollForF10);
      } else {
        pollForF10();
      }
    }),
              -1)
        << c.name;
    if (c.reachesPoll) {
      ASSERT_TRUE(polled.has_value()) << c.name;
      EXPECT_EQ(polled->code, 0) << c.name;
      EXPECT_EQ(polled->scan, 68) << c.name;
      EXPECT_EQ(polled->text(), std::string("\0\x44", 2)) << c.name;
      EXPECT_EQ(entries, 0) << c.name;
    } else {
      EXPECT_FALSE(polled.has_value()) << c.name;
      EXPECT_EQ(entries, 1) << c.name;
    }
  }
}

// Other function keys are never trapped: they come to the poll as code 0 and their scan codes.
TEST(HotKey, OtherFunctionKeysReachThePoll) {
  ArmedConsole tc("key F1\nkey F9\nkey F10\nwait 100\n");
  int entries = 0;
  std::vector<Key> polled;
  EXPECT_EQ(tc.runArmed([&] { ++entries; },
                        [&] {
                          for (int i = 0; i < 10; ++i) {
                            if (const auto key = tc.console.poll()) polled.push_back(*key);
                          }
                        }),
            -1);
  EXPECT_EQ(polled, (std::vector<Key>{Key::Special(59), Key::Special(67)}));
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace lexomar
