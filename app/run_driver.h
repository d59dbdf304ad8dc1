// The run driver: one run from the command line to the end, in a fixed order of steps.
#pragma once

// The exit statuses of a run.
enum ExitStatus {
    EXIT_DONE = 0,          // the run did what it was asked (the usage screen for no words too)
    EXIT_WRITE_FAILED = 1,  // something the run had to write or move could not be
    EXIT_USAGE = 2,         // an unknown word, words without a mode, or conflicting modes
};

// Runs the program with its command line and answers its exit status.
int run_program(int argc, const char* const* argv);
