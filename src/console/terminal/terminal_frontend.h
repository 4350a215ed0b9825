// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end: the 40 x 25 text grid in a terminal through ncursesw, one terminal
// character for each text cell, the drawn lines as quadrant block characters, keys read through
// ncurses, the bell as the terminal's bell. The terminal is given back as it was found.
#pragma once

#include <cwchar>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "console/frontend.h"
#include "console/realtime_clock.h"
#include "console/screen_store.h"
#include "console/terminal/terminal_colours.h"
#include "console/terminal/terminal_signals.h"

struct screen;

namespace lexomar {

// How long ncurses waits after an Esc for the rest of a key's sequence (and for the "0" that
// makes Esc 0 the F10 key).
inline constexpr int kEscapeDelayMs = 25;
// The request shown while the terminal is smaller than the screen; the short one where the long
// one does not fit.
inline constexpr char kEnlargeRequest[] = "Please enlarge the terminal to 40 x 25.";
inline constexpr char kShortEnlargeRequest[] = "Enlarge to 40 x 25";

class TerminalFrontend final : public Frontend {
 public:
  // Takes over the terminal on standard input and output, or gives nothing and sets `error`.
  static std::unique_ptr<TerminalFrontend> Open(const ScreenStore& store, std::string& error);
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  Counts now() override { return clock_.now(); }
  std::optional<FrontendEvent> waitEvent(Counts deadline, WaitKind kind) override;
  void bell() override;
  void cursorAt(int row, int column) override;
  void cursorOff() override;
  void restore() override;

 private:
  TerminalFrontend(const ScreenStore& store, std::unique_ptr<TerminalSignals> signals,
                   screen* terminal, bool utf8);
  void readKeys();
  // The character a byte read completes in the locale's encoding, if it completes one. A byte
  // that the encoding cannot take is dropped on its own: the keys around it still come.
  std::optional<wchar_t> decodeByte(unsigned char byte);
  void placeCursor();
  void takeNewSize();
  void showIfChanged();
  void showScreen();
  int colourPair(TerminalColour foreground, TerminalColour background);

  const ScreenStore& store_;
  RealtimeClock clock_;
  std::unique_ptr<TerminalSignals> signals_;
  screen* terminal_ = nullptr;
  bool utf8_ = true;
  bool colours_ = false;
  bool tooSmall_ = false;
  bool redraw_ = true;
  std::uint64_t shownVersion_ = 0;
  std::mbstate_t decoding_{};  // a character's bytes read so far
  std::optional<std::pair<int, int>> cursor_;  // row and column of the line input's cursor
  bool cursorMoved_ = false;
  bool cursorVisible_ = false;
  std::map<std::pair<short, short>, int> pairs_;
  PendingEvents pending_;
};

}  // namespace lexomar
