#include "app/start_program.h"

#include "app/opening_screens.h"
#include "app/program_state.h"
#include "console/console_exit.h"
#include "lesson/question_loop.h"
#include "teacher/stop_handler.h"

namespace lexomar {

void SetFixedTexts(FixedTexts& texts) {
  texts.spellingChoiceRow = "  ES        S          IES       OTHER";
  texts.pronunciationChoiceRow = "   S         Z          EZ       OTHER";
  texts.labelEraser = std::string(8, ' ');
  texts.overallScoresLine = std::string(40, ' ');
}

void StartProgram(Console& console) {
  ProgramState state;  // every number 0, every text and table empty
  console.reset();
  console.hideSoftKeys();
  console.enableTrap(keys::F10);
  console.bindHotKey([&] { StopHandler(console, state); });
  console.run([&] {
    console.setScreenMode();
    SetFixedTexts(state.fixedTexts);
    LoadNounTable(state.nounTable);
    ShowCapsLockNotice(console);
    ShowTitleScreen(console);
    SignIn(console, state.roster);
    ShowInstructions(console, state.roster);
    ChooseSpeed(console, state);
    RunQuestionLoop(console, state);
    StopHandler(console, state);  // the end of the list
  });
}

void RunDrill(Console& console) {
  for (;;) StartProgram(console);
}

}  // namespace lexomar
