// RunSettings: the one record of a run, made of parts of different lifetimes:
//
//   RunOptions     what the command line asked for, fixed after parsing (run_options.h)
//   ConsoleState   the console words, the messages log, the directories of the output
//                  files (console_state.h)
//   TableCounters  the table's CRCs and what the user has of it (table_counters.h)
//   RunConfig      what the configuration file set (run_config.h)
//   ImageBuffer    the block that holds the image under examination (rom_buffer.h)
//   WalkState      what the walk keeps from one file to the next (walk_state.h)
//
// There is one record per run, owned by the driver. A function that works on one part
// takes that part (a RunSettings converts to each of them); a function that needs
// several takes the record.
#pragma once

#include "run/console_state.h"
#include "run/rom_buffer.h"
#include "run/run_config.h"
#include "run/run_options.h"
#include "run/table_counters.h"
#include "run/walk_state.h"

struct RunSettings : RunOptions, ConsoleState, TableCounters, RunConfig, ImageBuffer, WalkState {};
