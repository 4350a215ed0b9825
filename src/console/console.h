// SPDX-License-Identifier: GPL-3.0-or-later
// The program's one door to the platform: screen, keyboard, hot key, line input, bell, text
// files, date and time, other programs, the end and the error report. Every operation is a check
// point of the hot key (acted on before the operation), and so is every pass of a pause or a key
// wait. The program never sees which front-end is behind it.
//
// The console's public headers are the files directly in src/console/, and none of them names a
// front-end or a platform library. The program includes this one, and beside it only: key.h (the
// keys and their names), line_fields.h (cutting and padding typed lines), number_format.h (the
// print form of a number), text_file.h (the scores file's output), screen_store.h (the size of
// the text grid), cp437.h (the screen's characters as UTF-8 in the files it writes) and
// quoted_text.h (what a file held, quoted for a message). The code that runs a console (the
// launch, the tests) also uses console_exit.h (how a run ends). The rest (frontend.h, glyphs.h,
// png_writer.h, realtime_clock.h, signal_handlers.h, program_launch.h, whole_number.h and the
// store, writer, drawing and hot key this class holds) is the side the front-ends are built on. The
// front-ends themselves, in the folders below, are known only to the launch code.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/drawing.h"
#include "console/frontend.h"
#include "console/hot_key.h"
#include "console/key.h"
#include "console/screen_store.h"
#include "console/text_file.h"
#include "console/text_writer.h"

namespace lexomar {

// A keyboard's type-ahead buffer holds fifteen keys; further keys are lost until it is read.
inline constexpr std::size_t kTypeAheadKeys = 15;
inline constexpr std::size_t kLineInputMaxCharacters = 255;

// A key with what the student saw when it went down: the screen (the screen store's version) and
// the count the key came at. In a window, a terminal and headless that is the screen shown when
// the key came; a page over a slow network names the earlier screen it showed.
struct KeyStroke {
  Key key{};
  std::uint64_t seenScreen = 0;
  Counts cameAt = 0;
};

class Console {
 public:
  Console(ScreenStore& store, Frontend& frontend);

  // Program start: colours, pen, cursor and screen to their defaults, the keyboard buffer
  // emptied, every trap and binding removed.
  void reset();
  void hideSoftKeys();  // row 25 holds no key labels: it stays blank
  // Runs the program's body with `key` trapped and bound to `handler` for exactly this call (see
  // HotKey::run; an empty handler takes the key away and never acts on it). A quit request (the
  // window closed, the process told to stop) is acted on at the next check point: in here it
  // abandons the body or the handler, runs `onQuit` and ends the program as end() does; outside
  // such a run it ends the program at once.
  void runUnderHotKey(Key key, std::function<void()> handler, const std::function<void()>& body,
                      const std::function<void()>& onQuit = {});

  // Screen mode 1: 320 x 200 pixels in four colours, 40 x 25 text cells. Clears the screen.
  void setScreenMode();
  void setColours(int background, int palette);  // the palette number is taken modulo 2
  void clear();                                  // also: cursor to 1,1 and pen to (160, 100)
  void locate(int row, int column);              // row 1 to 25, column 1 to 40
  void print(std::string_view text);             // one piece, no line end
  void printLine(std::string_view text = {});    // one piece, then the line end
  void printNumber(float value);                 // sign place, digits, one trailing blank
  void draw(std::string_view macro);
  void bell();

  // Where a front-end that shows the run's progress to the class's teacher reads it.
  void setProgressSource(ProgressSource source) { frontend_.setProgressSource(std::move(source)); }

  // Keyboard: nothing, one character, or code 0 and a scan code.
  std::optional<Key> poll();
  Key waitKey();
  // A key that comes within `counts`, or nothing when they have passed.
  std::optional<Key> waitKeyFor(Counts counts);
  // The same, with what the student saw when the key went down.
  std::optional<KeyStroke> waitKeyStrokeFor(Counts counts);
  // The console's clock, in counts.
  Counts now() { return frontend_.now(); }
  void pause(Counts counts);
  // Prints the prompt and "? ", echoes the typing, returns the whole typed line, ends the line.
  std::string lineInput(std::string_view prompt = {});

  // The scores file's output. Not a check point while it is open: the file's operations are not
  // the console's check points.
  TextFile& textFile() { return file_; }
  // A run of a class server keeps a scores file it could not save at its end (a full disk, a
  // folder gone) in the server's fallback folder: an absolute path, or empty for none.
  void setFallbackFolder(std::string folder) { fallbackFolder_ = std::move(folder); }
  // Keeps `content`, the file `name` whose save failed with `failure`, in the fallback folder,
  // or, if it cannot go there either, whole on standard error. Without a fallback folder it does
  // nothing: the error report tells the failure, as it always has.
  void keepUnsaved(const std::string& name, std::string_view content, std::string_view failure);
  // Where keepUnsaved() put the file since the run began: its path, or kScoresOnStandardError;
  // empty when it kept none.
  const std::string& unsavedKeptAt() const { return unsavedKeptAt_; }
  std::string date() const;       // "12-31-1996"
  std::string timeOfDay() const;  // "23:59:59"

  // Gives the display back and starts `name` in place of this program; a non-empty `report` is
  // written to standard error first, as one line.
  [[noreturn]] void runProgram(const std::string& name, std::string_view report = {});
  [[noreturn]] void end();
  [[noreturn]] void fail(std::string_view what);

  const ScreenStore& screen() const { return store_; }
  const TextWriter& cursor() const { return writer_; }

 private:
  struct QuitRequest {};  // unwinds to runUnderHotKey(); never caught anywhere else

  void checkPoint();
  void quitIfRequested();
  void accept(const FrontendEvent& event);
  std::optional<KeyStroke> takeBuffered();
  // Waits until `deadline`; returns a key at once when one is (or comes) in the buffer if
  // `forKey`. Each event is a check point unless a line is being typed.
  std::optional<KeyStroke> waitUntil(Counts deadline, WaitKind kind);

  ScreenStore& store_;
  Frontend& frontend_;
  TextWriter writer_;
  Pen pen_;
  HotKey hotKey_;
  std::deque<KeyStroke> typeAhead_;
  TextFile file_;
  std::string fallbackFolder_;
  std::string unsavedKeptAt_;
  bool quitRequested_ = false;
  int hotKeyRuns_ = 0;  // how many runUnderHotKey() calls are running
};

}  // namespace lexomar
