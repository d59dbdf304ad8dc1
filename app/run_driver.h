// The run driver: one run from the command line to the end, in a fixed order of steps.
#pragma once

// Runs the program with its command line and answers the exit code, which is 0 in every
// case.
int run_program(int argc, const char* const* argv);
