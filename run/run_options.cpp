/*
 * Only a list run changes anything; opt_list itself stays set.
 */
#include "run/run_options.h"

void derive_walk_options(RunOptions& options)
{
    if (options.opt_list) {
        options.opt_rename = true;
    }
}
