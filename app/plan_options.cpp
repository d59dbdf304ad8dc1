/*
 * Matches the dry-run and report words exactly, stores what they ask in RunSettings and leaves the
 * caller's index on the last word taken.
 */
#include "app/plan_options.h"

#include <cstring>

#include "run/run_settings.h"

PlanOption take_plan_option(RunSettings& rs, int argc, const char* const* argv, int& index)
{
    const char* word = argv[index];
    if (std::strcmp(word, "--dry-run") == 0 || std::strcmp(word, "-n") == 0) {
        rs.opt_dry_run = true;
        return PlanOption::TAKEN;
    }
    if (std::strcmp(word, "--report") == 0) {
        // Checked first, so index does not move on failure.
        if (index + 1 >= argc) {
            return PlanOption::MISSING_VALUE;
        }
        rs.report_path = argv[++index];
        return PlanOption::TAKEN;
    }
    return PlanOption::NOT_ONE;
}
