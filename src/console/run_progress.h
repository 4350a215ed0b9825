// SPDX-License-Identifier: GPL-3.0-or-later
// How far a run has come, for a front-end that shows it to someone watching the class: the
// student's names as typed (the drill's bytes), the question and score, and the run's state.
#pragma once

#include <functional>
#include <string>

namespace lexomar {

// What `scoresKeptAt` says when the scores file went whole to standard error: no folder took it.
inline constexpr const char* kScoresOnStandardError = "standard error";

enum class RunState {
  kSigningIn,  // before the first question
  kInLesson,
  kStopping,  // the stop menu, after F10 or the end of the list
  kSaved,     // the scores file is written
};

struct RunProgress {
  std::string loginName;
  std::string classSection;
  int question = 0;
  long score = 0;
  RunState state = RunState::kSigningIn;
  // What the last save of this stop failed on ("CANNOT CREATE BKOLPEN.VK1: PERMISSION DENIED");
  // empty while every save went well.
  std::string saveFailure;
  // Where the scores went when the save at the run's end failed: the file in the folder kept for
  // unsaved runs, or kScoresOnStandardError; empty while they went nowhere else.
  std::string scoresKeptAt;

  bool operator==(const RunProgress&) const = default;
};

// Asked whenever the front-end shows a new screen.
using ProgressSource = std::function<RunProgress()>;

}  // namespace lexomar
