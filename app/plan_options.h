// The "--" options of the dry run and the collection report, taken before a word is
// matched by its letters (no word of the usage screen begins with a dash, so none
// changes meaning):
//   --dry-run, -n      decide every step, change nothing on disk, print the plan
//   --report <file>    write the collection report (CSV) to <file>
#pragma once

struct RunSettings;

// What take_plan_option found at argv[index].
enum class PlanOption {
    NOT_ONE,        // not one of these options: match it as a word
    TAKEN,          // taken; `index` is on its last word (the value, for --report)
    MISSING_VALUE,  // --report was the last word
};

PlanOption take_plan_option(RunSettings& rs, int argc, const char* const* argv, int& index);
