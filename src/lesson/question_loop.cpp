#include "lesson/question_loop.h"

namespace lexomar {

void RunQuestionLoop(Console&, ProgramState&) {}

}  // namespace lexomar
