#include "teacher/stop_handler.h"

namespace lexomar {

void StopHandler(Console& console, ProgramState&) { console.end(); }

}  // namespace lexomar
