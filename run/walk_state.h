// WalkState: what the walk keeps from one file to the next.
#pragma once

#include "platform/file_stream.h"

struct WalkState {
    bool second_pass = false;        // set by the driver before the second walk
    bool needs_second_pass = false;  // a file was parked under a temporary name
    bool ren_dir_ready = false;      // the rename directory was prepared in this run

    // The scan listing, opened by its first line and kept open for the whole run; the
    // driver closes it at its end.
    platform::FileStream scan_listing;
};
