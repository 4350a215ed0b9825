// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/start_program.h"

#include "app/opening_screens.h"
#include "lesson/question_loop.h"
#include "scores/scores_format.h"
#include "state/program_state.h"
#include "teacher/save_scores.h"
#include "teacher/stop_handler.h"

namespace lexomar {

namespace {
class ProgressKeeper {
 public:
  ProgressKeeper(Console& console, const ProgressSource& progress)
      : console_(console), progress_(progress) {}
  ProgressKeeper(const ProgressKeeper&) = delete;
  ProgressKeeper& operator=(const ProgressKeeper&) = delete;
  ~ProgressKeeper() {
    console_.setProgressSource([last = progress_()] { return last; });
  }

 private:
  Console& console_;
  const ProgressSource& progress_;
};
}  // namespace

void SetFixedTexts(FixedTexts& texts) {
  texts.spellingChoiceRow = "  ES        S          IES       OTHER";
  texts.pronunciationChoiceRow = "   S         Z          EZ       OTHER";
  texts.labelEraser = std::string(8, ' ');
  texts.overallScoresLine = std::string(kOverallScoresBlanks, ' ');
}

void StartProgram(Console& console, const NounList& nouns) {
  ProgramState state;  // every number 0, every text and table empty
  console.reset();
  console.hideSoftKeys();
  bool stopping = false;
  const ProgressSource progress = [&] {
    const Student& student = state.roster.current();
    RunProgress now{student.loginName,
                    student.classSection,
                    state.questionNumber,
                    static_cast<long>(student.score),
                    RunState::kSigningIn,
                    {},
                    {}};
    if (stopping) {
      now.state = console.textFile().savedSinceForgotten() ? RunState::kSaved : RunState::kStopping;
      now.saveFailure = console.textFile().error();
      now.scoresKeptAt = console.unsavedKeptAt();
    } else if (state.questionNumber > 0) {
      now.state = RunState::kInLesson;
    }
    return now;
  };
  console.setProgressSource(progress);
  // However this run ends, the front-end keeps its last progress, not the gone state.
  const ProgressKeeper keeper(console, progress);
  console.runUnderHotKey(
      keys::F10,
      [&] {
        stopping = true;
        StopHandler(console, state);
      },
      [&] {
        console.setScreenMode();
        SetFixedTexts(state.fixedTexts);
        LoadNounTable(state.nounTable, nouns);
        ShowCapsLockNotice(console);
        ShowTitleScreen(console);
        SignIn(console, state.roster);
        ShowInstructions(console, state.roster);
        ChooseSpeed(console, state);
        RunQuestionLoop(console, state);
        stopping = true;
        StopHandler(console, state);  // the end of the list
      },
      [&] {
        // Once the lesson has begun, a quit writes the scores as a stop would write them, so
        // that no run's work is lost; nobody is left to choose "4", so a failed save keeps the
        // file where it can (the server's fallback folder).
        if (state.questionNumber == 0) return;
        stopping = true;
        const std::string failure = WriteScoresFile(console, state);
        if (failure.empty()) return;
        KeepUnsavedScores(console, state, failure);
        console.fail(failure);
      });
}

void StartProgram(Console& console) {
  StartProgram(console, BuiltInNounList());
}

void RunDrill(Console& console, const NounList& nouns) {
  for (;;) StartProgram(console, nouns);
}

void RunDrill(Console& console) {
  RunDrill(console, BuiltInNounList());
}

}  // namespace lexomar
