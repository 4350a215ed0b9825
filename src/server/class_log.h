// SPDX-License-Identifier: GPL-3.0-or-later
// The log of the class: one line on standard error for each thing a teacher or an
// administrator looks for afterwards (the start, a run begun, a student signed in, a save or a
// failed one, a run ended, the teacher's sign-in and stops, refusals, the stop), each with the
// local time. Under systemd the lines go to the journal. No token, cookie or session id appears
// past its first eight characters, which name a run without letting anyone take it over.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "console/run_progress.h"

namespace lexomar {

// The refusals a busy server may make many of: each kind is written at most once a minute, with
// the count of those left out since.
enum class Refusal {
  kClassFull,        // no room for another run: 503
  kConnectionLimit,  // too many connections from one address or from all
  kWrongToken,       // a wrong teacher's token, or an address made to wait after too many
  kForeignOrigin,    // a WebSocket from a page of another site
  kCannotStart,      // a run that cannot start: no processes or descriptors left, no folder
};
inline constexpr std::size_t kRefusalKinds = 5;
inline constexpr std::chrono::seconds kRefusalInterval{60};

// The first eight characters of a session id, a token or a cookie: enough to tell runs apart
// in the log, far too few to take one over.
std::string_view ShortId(std::string_view id);

// A path as the file system holds it (UTF-8, as a rule) for the log, with each control character
// as "?", so that a folder's name cannot begin a line of its own.
std::string LogPath(std::string_view path);

// "run 1a2b3c4d", with the student's names once they are known: "run 1a2b3c4d (KOLPEN of OPB)".
std::string RunLogName(std::string_view id, const RunProgress& progress);

class ClassLog {
 public:
  using Clock = std::chrono::steady_clock;

  // `quiet`: only the start, failures and the stop are written.
  ClassLog(std::ostream& out, bool quiet) : out_(out), quiet_(quiet) {}
  ClassLog(const ClassLog&) = delete;
  ClassLog& operator=(const ClassLog&) = delete;

  // The start, a failure, the stop: written even when quiet.
  void always(std::string_view text);
  // Everything else that happens in the class.
  void event(std::string_view text);
  // A refusal: written if none of its kind was written within the last kRefusalInterval.
  void refusal(Refusal kind, std::string_view text, Clock::time_point now = Clock::now());

 private:
  void write(std::string_view text);

  struct RefusalCount {
    bool written = false;
    Clock::time_point last{};
    std::size_t leftOut = 0;
  };

  std::ostream& out_;
  bool quiet_ = false;
  std::mutex mutex_;  // the lines of several threads never mix
  std::array<RefusalCount, kRefusalKinds> refusals_{};
};

}  // namespace lexomar
