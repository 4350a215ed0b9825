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
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    error = "standard input and output are not a terminal";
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
  if (!redraw_ && store_.version() == shownVersion_) return;
  if (redraw_) werase(stdscr);
  if (tooSmall_) {
    const bool longFits = COLS >= static_cast<int>(sizeof kEnlargeRequest) - 1;
    mvwaddnstr(stdscr, 0, 0, longFits ? kEnlargeRequest : kShortEnlargeRequest, COLS);
  } else {
    showScreen();
  }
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

void TerminalFrontend::readKeys() {
  std::vector<Key> readTogether;
  for (;;) {
    wint_t value = 0;
    const int status = wget_wch(stdscr, &value);
    if (status == ERR) break;
    if (status == KEY_CODE_YES && value == KEY_RESIZE) {
      redraw_ = true;
      continue;
    }
    if (const auto key = KeyFromCurses(status == KEY_CODE_YES, static_cast<unsigned>(value))) {
      readTogether.push_back(*key);
    }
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
