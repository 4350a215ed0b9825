// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/terminal/cell_picture.h"
#include "console/terminal/terminal_keys.h"
#include "console/terminal/terminal_type.h"

// Last, and without its function-like macros, which would clash with names such as clear().
#define NCURSES_NOMACROS
#include <curses.h>

namespace lexomar {

namespace {

// A wait without a deadline sleeps until an input or a signal wakes it.
constexpr int kSleepWithoutEnd = -1;
constexpr int kLongestSleepMs = 1 << 30;
}  // namespace

std::unique_ptr<TerminalFrontend> TerminalFrontend::Open(const ScreenStore& store,
                                                         std::string& error) {
  const bool inputIsTerminal = isatty(STDIN_FILENO) != 0;
  const bool outputIsTerminal = isatty(STDOUT_FILENO) != 0;
  if (!inputIsTerminal || !outputIsTerminal) {
    error = !inputIsTerminal && !outputIsTerminal ? "standard input and output are not a terminal"
            : inputIsTerminal                     ? "standard output is not a terminal"
                                                  : "standard input is not a terminal";
    return nullptr;
  }
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') {
    error = "TERM is not set";
    return nullptr;
  }
  // Only the character set follows the user's locale; numbers and texts stay as the drill has
  // them.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // A terminal type that cannot place the cursor (dumb) would get every screen run together
  // on one row: it is refused like an unknown one.
  if (!CanPlaceTheCursor(type)) {
    error = std::string("cannot use the terminal type ") + type;
    return nullptr;
  }
  // The handlers come first, so that ncurses leaves the stop signals and resizes to us.
  auto signals = std::make_unique<TerminalSignals>();
  SCREEN* terminal = newterm(type, stdout, stdin);
  if (terminal == nullptr) {
    error = std::string("cannot use the terminal type ") + type;
    return nullptr;
  }
  set_term(terminal);
  return std::unique_ptr<TerminalFrontend>(
      new TerminalFrontend(store, std::move(signals), terminal, utf8));
}

TerminalFrontend::TerminalFrontend(const ScreenStore& store,
                                   std::unique_ptr<TerminalSignals> signals, screen* terminal,
                                   bool utf8)
    : store_(store), signals_(std::move(signals)), terminal_(terminal), utf8_(utf8) {
  cbreak();  // Ctrl+C still sends SIGINT, which ends the program like closing the window
  noecho();
  nonl();  // Enter reads as 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  curs_set(0);
  if (has_colors()) {
    colours_ = start_color() == OK;
  }
}

TerminalFrontend::~TerminalFrontend() {
  restore();
}

void TerminalFrontend::restore() {
  if (terminal_ == nullptr) return;
  endwin();
  delscreen(terminal_);
  terminal_ = nullptr;
  std::fflush(stdout);
  signals_.reset();
}

void TerminalFrontend::bell() {
  if (terminal_ != nullptr) beep();
}

void TerminalFrontend::cursorAt(int row, int column) {
  const std::pair<int, int> place{row, column};
  if (cursor_ == place) return;
  cursor_ = place;
  cursorMoved_ = true;
}

void TerminalFrontend::cursorOff() {
  if (!cursor_) return;
  cursor_.reset();
  cursorMoved_ = true;
}

// The terminal's own cursor stands on the line input's cell while a line is typed, and is hidden
// otherwise and while the screen cannot be seen.
void TerminalFrontend::placeCursor() {
  const bool visible = cursor_.has_value() && !tooSmall_;
  if (visible) {
    const int top = (LINES - kTextRows) / 2;
    const int left = (COLS - kTextColumns) / 2;
    wmove(stdscr, top + cursor_->first - 1, left + cursor_->second - 1);
  }
  if (visible != cursorVisible_) {
    curs_set(visible ? 1 : 0);
    cursorVisible_ = visible;
  }
  cursorMoved_ = false;
}

int TerminalFrontend::colourPair(TerminalColour foreground, TerminalColour background) {
  if (!colours_) return 0;
  const auto colours = std::make_pair(foreground.number, background.number);
  if (const auto found = pairs_.find(colours); found != pairs_.end()) return found->second;
  if (static_cast<int>(pairs_.size()) + 1 >= COLOR_PAIRS) pairs_.clear();  // start over
  const int pair = static_cast<int>(pairs_.size()) + 1;
  init_pair(static_cast<short>(pair), foreground.number, background.number);
  pairs_[colours] = pair;
  return pair;
}

void TerminalFrontend::showScreen() {
  const int top = (LINES - kTextRows) / 2;
  const int left = (COLS - kTextColumns) / 2;
  std::array<TerminalColour, 4> colours{};
  for (std::uint8_t index = 0; index < 4; ++index) {
    colours[index] = NearestTerminalColour(store_.colourOf(index), COLORS);
  }
  const TerminalColour background = colours[0];
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const CellPicture picture = PictureOfCell(store_, row, column);
      // A blank takes the colour of text, so that a row of words goes out as one run.
      const std::uint8_t colourIndex = picture.character == U' ' ? 3 : picture.colourIndex;
      const TerminalColour foreground = colours[colourIndex];
      const int pair = colourPair(foreground, background);
      const attr_t attributes = foreground.bright ? A_BOLD : A_NORMAL;
      if (utf8_) {
        const wchar_t text[2] = {static_cast<wchar_t>(picture.character), L'\0'};
        cchar_t cell{};
        setcchar(&cell, text, attributes, static_cast<short>(pair), nullptr);
        mvwadd_wch(stdscr, top + row - 1, left + column - 1, &cell);
      } else {
        char ascii = picture.isText
                         ? (picture.character < 128 ? static_cast<char>(picture.character) : '?')
                         : QuadrantAscii(picture.quadrants);
        mvwaddch(
            stdscr, top + row - 1, left + column - 1,
            static_cast<chtype>(static_cast<unsigned char>(ascii)) | attributes | COLOR_PAIR(pair));
      }
    }
  }
}

void TerminalFrontend::showIfChanged() {
  const bool tooSmall = LINES < kTextRows || COLS < kTextColumns;
  if (tooSmall != tooSmall_) redraw_ = true;
  tooSmall_ = tooSmall;
  if (!redraw_ && !cursorMoved_ && store_.version() == shownVersion_) return;
  if (redraw_) {
    // The terminal may have kept, moved or re-wrapped what it showed before (a resize does):
    // the next refresh clears all of it and paints every cell anew.
    werase(stdscr);
    clearok(stdscr, TRUE);
  }
  if (tooSmall_) {
    const bool longFits = COLS >= static_cast<int>(sizeof kEnlargeRequest) - 1;
    mvwaddnstr(stdscr, 0, 0, longFits ? kEnlargeRequest : kShortEnlargeRequest, COLS);
  } else {
    showScreen();
  }
  placeCursor();
  wrefresh(stdscr);
  shownVersion_ = store_.version();
  redraw_ = false;
}

void TerminalFrontend::takeNewSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  redraw_ = true;
}

std::optional<wchar_t> TerminalFrontend::decodeByte(unsigned char byte) {
  const char text = static_cast<char>(byte);
  for (int attempt = 0; attempt < 2; ++attempt) {
    wchar_t character = 0;
    const std::size_t used = std::mbrtowc(&character, &text, 1, &decoding_);
    if (used == static_cast<std::size_t>(-2)) return std::nullopt;  // more bytes to come
    if (used != static_cast<std::size_t>(-1)) return character;
    // Not a character with the bytes before it: those are dropped, and the byte is tried once
    // more as the start of a character of its own.
    decoding_ = std::mbstate_t{};
  }
  return std::nullopt;
}

void TerminalFrontend::readKeys() {
  std::vector<Key> readTogether;
  for (;;) {
    // Bytes one by one, decoded here: ncurses' own decoding loses the keys that follow a byte
    // the locale cannot decode.
    const int value = wgetch(stdscr);
    if (value == ERR) break;
    if (value == KEY_RESIZE) {
      redraw_ = true;
      continue;
    }
    std::optional<Key> key;
    if (value >= KEY_MIN) {
      key = KeyFromCurses(true, static_cast<unsigned>(value));
    } else if (const auto character = decodeByte(static_cast<unsigned char>(value))) {
      key = KeyFromCurses(false, static_cast<unsigned>(*character));
    }
    if (key) readTogether.push_back(*key);
  }
  // Keys typed while the screen cannot be seen are dropped: nobody knows what they would do.
  if (tooSmall_) return;
  for (const Key& key : JoinEscapeZero(readTogether)) pending_.push(FrontendEvent::KeyPress(key));
}

std::optional<FrontendEvent> TerminalFrontend::waitEvent(Counts deadline, WaitKind) {
  if (terminal_ == nullptr) return FrontendEvent::Quit();  // restored: nothing can come any more
  for (;;) {
    signals_->drain();
    if (signals_->takeStop()) pending_.push(FrontendEvent::Quit());
    if (signals_->takeResize()) takeNewSize();
    readKeys();
    showIfChanged();
    if (auto next = pending_.take()) return next;
    // While the terminal is too small the program is held: it goes on once it can be seen.
    if (!tooSmall_ && clock_.now() >= deadline) return std::nullopt;
    const int sleepMs = tooSmall_ || deadline == kForever
                            ? kSleepWithoutEnd
                            : clock_.millisecondsUntil(deadline, kLongestSleepMs);
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_->wakeDescriptor(), POLLIN, 0}};
    const int count = poll(watched, signals_->wakeDescriptor() >= 0 ? 2 : 1, sleepMs);
    if (count > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      return FrontendEvent::Quit();  // the terminal is gone
    }
  }
}

}  // namespace lexomar
