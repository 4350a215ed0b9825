// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <utility>

#include "console/console_exit.h"
#include "console/cp437.h"
#include "console/number_format.h"
#include "console/program_launch.h"
#include "console/run_progress.h"
#include "console/unsaved_keep.h"

namespace lexomar {

Console::Console(ScreenStore& store, Frontend& frontend)
    : store_(store), frontend_(frontend), writer_(store) {}

// A quit already noted is not cleared here, so it still ends the program at the next check point.
void Console::reset() {
  hotKey_.reset();
  typeAhead_.clear();
  file_.forgetOwnFile();
  unsavedKeptAt_.clear();
  store_.setColours(0, 1);
  store_.clear();
  writer_.locate(1, 1);
  pen_ = Pen{};
}

// The request is never cleared, so a check point reached inside `onQuit` throws again and cuts the
// rest of it short; `onQuit` must keep to work that has no check point.
void Console::quitIfRequested() {
  if (!quitRequested_) return;
  if (hotKeyRuns_ == 0) end();  // nothing runs that the quit must hand over to
  throw QuitRequest{};
}

void Console::checkPoint() {
  // The quit goes first: once one is noted, a pending hot key press is no longer acted on.
  quitIfRequested();
  hotKey_.checkPoint();
}

void Console::hideSoftKeys() {
  checkPoint();
}

// When runs are nested, only the innermost one that a quit unwinds to calls its `onQuit`: end()
// then throws ConsoleExit, which the outer runs do not catch.
void Console::runUnderHotKey(Key key, std::function<void()> handler,
                             const std::function<void()>& body,
                             const std::function<void()>& onQuit) {
  checkPoint();
  // Counts down during unwinding too, so the count is already lowered when the catch block runs.
  struct Running {
    int& runs;
    explicit Running(int& count) : runs(count) { ++runs; }
    ~Running() { --runs; }
  };
  try {
    Running running(hotKeyRuns_);
    hotKey_.run(key, std::move(handler), body);
  } catch (const QuitRequest&) {
    if (onQuit) onQuit();
    end();
  }
}

void Console::setScreenMode() {
  checkPoint();
  store_.clear();
  writer_.locate(1, 1);
  // Replaces the whole pen, where clear() only moves it.
  pen_ = Pen{};
}

void Console::setColours(int background, int palette) {
  checkPoint();
  store_.setColours(background, palette);
}

void Console::clear() {
  checkPoint();
  store_.clear();
  writer_.locate(1, 1);
  pen_.x = kScreenWidthPixels / 2;
  pen_.y = kScreenHeightPixels / 2;
}

void Console::locate(int row, int column) {
  checkPoint();
  // A position off the grid, such as row 26 or column 0, ends the program with status 1 instead of
  // being clamped.
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    fail("BAD CURSOR POSITION " + std::to_string(row) + "," + std::to_string(column));
  }
  writer_.locate(row, column);
}

void Console::print(std::string_view text) {
  checkPoint();
  // The writer puts the whole text on the screen first and returns how many bells it held; they
  // ring afterwards.
  for (int bells = writer_.print(text); bells > 0; --bells) frontend_.bell();
}

void Console::printLine(std::string_view text) {
  print(text);
  writer_.endLine();
}

void Console::printNumber(float value) {
  print(PrintedNumber(value));
}

void Console::draw(std::string_view macro) {
  checkPoint();
  RunDrawMacro(store_, pen_, macro);
}

void Console::bell() {
  checkPoint();
  frontend_.bell();
}

// Sorts one event: a quit is only noted here, the hot key gets the first look at a key, and what
// it leaves goes to the type-ahead. With fifteen keys waiting, a sixteenth is dropped without
// notice.
void Console::accept(const FrontendEvent& event) {
  if (event.type == FrontendEvent::Type::kQuit) {
    quitRequested_ = true;
    return;
  }
  if (hotKey_.take(event.key)) return;
  if (typeAhead_.size() < kTypeAheadKeys) {
    typeAhead_.push_back(
        KeyStroke{event.key, event.seenScreen.value_or(store_.version()), frontend_.now()});
  }
}

std::optional<KeyStroke> Console::takeBuffered() {
  if (typeAhead_.empty()) return std::nullopt;
  const KeyStroke stroke = typeAhead_.front();
  typeAhead_.pop_front();
  return stroke;
}

// A key already buffered is returned even if the deadline has passed. A pause ignores the buffer,
// so keys typed during it stay there for the next read. The deadline is fixed by the caller, so
// keys the hot key takes do not lengthen the wait.
std::optional<KeyStroke> Console::waitUntil(Counts deadline, WaitKind kind) {
  const bool forKey = kind != WaitKind::kPause;
  for (;;) {
    // While a line is typed, a hot key press stays noted and lineInput() acts on it after Enter.
    if (kind == WaitKind::kLineInput) {
      quitIfRequested();
    } else {
      checkPoint();
    }
    if (forKey) {
      if (auto key = takeBuffered()) return key;
    }
    const auto event = frontend_.waitEvent(deadline, kind);
    if (!event) return std::nullopt;
    accept(*event);
  }
}

std::optional<Key> Console::poll() {
  checkPoint();
  // With the present moment as deadline, the wait only collects what has already come.
  const Counts now = frontend_.now();
  if (const auto stroke = waitUntil(now, WaitKind::kPoll)) return stroke->key;
  return std::nullopt;
}

Key Console::waitKey() {
  checkPoint();
  // The result is used unchecked: a front-end must never return empty-handed from a wait until
  // kForever.
  return waitUntil(kForever, WaitKind::kKeyWait)->key;
}

std::optional<Key> Console::waitKeyFor(Counts counts) {
  if (const auto stroke = waitKeyStrokeFor(counts)) return stroke->key;
  return std::nullopt;
}

std::optional<KeyStroke> Console::waitKeyStrokeFor(Counts counts) {
  checkPoint();
  return waitUntil(CountsAfter(frontend_.now(), counts), WaitKind::kKeyWait);
}

void Console::pause(Counts counts) {
  checkPoint();
  waitUntil(CountsAfter(frontend_.now(), counts), WaitKind::kPause);
}

namespace {
// The cell the next typed character goes to. After a character in column 40 that is the next
// row's first cell, unless that row is only made by scrolling: then the cursor stays on the
// last typed cell.
std::pair<int, int> TypingCell(const TextWriter& writer) {
  // Column 41 stands for a full row: from row 5 the cursor shows at row 6, column 1, but in the
  // window's last row it shows at column 40.
  if (writer.column() <= kTextColumns) return {writer.row(), writer.column()};
  if (writer.row() < kTextWindowLastRow) return {writer.row() + 1, 1};
  return {writer.row(), kTextColumns};
}

// Shows the front-end's cursor while a line is typed and hides it when the typing ends, also
// when the hot key or a quit ends it.
class TypingCursor {
 public:
  TypingCursor(Frontend& frontend, const TextWriter& writer)
      : frontend_(frontend), writer_(writer) {}
  // May run while an exception unwinds, so cursorOff() must not throw.
  ~TypingCursor() { frontend_.cursorOff(); }
  TypingCursor(const TypingCursor&) = delete;
  TypingCursor& operator=(const TypingCursor&) = delete;

  void follow() {
    const auto [row, column] = TypingCell(writer_);
    frontend_.cursorAt(row, column);
  }

 private:
  Frontend& frontend_;
  const TextWriter& writer_;
};
}  // namespace

// Keeps `line` and the screen in step: each stored character takes one cell, so one eraseBack()
// undoes one pop_back(). The echo goes straight to the writer, because print() would be a check
// point in the middle of the typing.
std::string Console::lineInput(std::string_view prompt) {
  checkPoint();
  print(std::string(prompt) + "? ");
  std::string line;
  TypingCursor cursor(frontend_, writer_);
  for (;;) {
    cursor.follow();
    const Key key = waitUntil(kForever, WaitKind::kLineInput)->key;
    if (key == keys::Enter) break;
    if (key == keys::Backspace || key == keys::Left) {
      if (!line.empty()) {
        line.pop_back();
        writer_.eraseBack();
      }
    } else if (key == keys::Esc) {
      for (; !line.empty(); line.pop_back()) writer_.eraseBack();
    } else if (!key.isSpecial() && (IsPrintableCp437(key.code) || key.code == keys::kTab)) {
      // At 255 characters further ones are ignored, while Enter, Esc and the erasing keys still
      // work.
      if (line.size() < kLineInputMaxCharacters) {
        line += static_cast<char>(key.code);
        // A tab is kept in the line and shows as a blank.
        writer_.print(key.code == keys::kTab ? std::string_view(" ")
                                             : std::string_view(&line.back(), 1));
      }
    }
  }
  // The destructor hides the cursor once more on this path, so a front-end must accept a second
  // cursorOff().
  frontend_.cursorOff();
  writer_.endLine();
  checkPoint();  // a press noted while the line was typed is acted on now, before it is used
  return line;
}

namespace {
std::tm LocalTime(std::time_t when) {
  std::tm parts{};
  localtime_r(&when, &parts);
  return parts;
}

// The local clock, seconds rounded to nearest.
std::time_t RoundedNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Rounding can carry into the next day: 23:59:59.6 on 31 December gives 00:00:00 and the date
  // 01-01 of the new year.
  return now.tv_sec + (now.tv_nsec >= 500'000'000 ? 1 : 0);
}
}  // namespace

std::string Console::date() const {
  const std::tm parts = LocalTime(RoundedNow());
  char text[32];
  // tm_mon counts from 0 and tm_year from 1900, so 11 and 96 print as 12 and 1996.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", parts.tm_mon + 1, parts.tm_mday,
                parts.tm_year + 1900);
  return text;
}

std::string Console::timeOfDay() const {
  const std::tm parts = LocalTime(RoundedNow());
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

void Console::runProgram(const std::string& name, std::string_view report) {
  checkPoint();
  // The display must be given back before the start, since a successful one replaces this process
  // and no destructor runs.
  frontend_.restore();
  // Each report is one write, so that it stays one line where others write to the same
  // standard error (the class server and its other runs).
  if (!report.empty()) std::cerr << "lexomar: " + std::string(report) + "\n" << std::flush;
  const std::string failure = StartProgramInPlace(name);
  // Reached only when the start failed. fail() restores the front-end a second time, so restore()
  // has to bear repeated calls.
  fail(failure);
}

void Console::keepUnsaved(const std::string& name, std::string_view content,
                          std::string_view failure) {
  if (fallbackFolder_.empty()) return;
  std::string error;
  if (const auto path = SaveInFolder(fallbackFolder_, name, content, error)) {
    unsavedKeptAt_ = *path;
    return;
  }
  // The last resort carries both reasons, that of the original save and that of the fallback
  // folder.
  WriteWholeToStandardError(name, std::string(failure) + "; " + error, content);
  unsavedKeptAt_ = kScoresOnStandardError;
}

void Console::end() {
  frontend_.restore();
  throw ConsoleExit{0};
}

void Console::fail(std::string_view what) {
  // Restores first, so that the message is written after the front-end has let go of the display.
  frontend_.restore();
  std::cerr << "lexomar: " + std::string(what) + "\n" << std::flush;
  throw ConsoleExit{1};
}

}  // namespace lexomar
