// LEXOMAR: a drill on how English nouns form their plurals.
#include "app/start_program.h"
#include "console/launch/launch.h"

int main(int argc, char** argv) { return lexomar::RunConsoleProgram(argc, argv, lexomar::RunDrill); }
