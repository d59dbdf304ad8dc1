// WalkState: what the walk keeps from one file to the next.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "platform/file_stream.h"

// The collection report's part of the run state; the report itself (its rows, its file
// format) is reports/collection_report.h.
struct CollectionReport {
    platform::FileStream file;  // open while rows are written
    bool failed = false;        // opening or a write failed
    std::set<uint32_t> crcs_met;                      // CRCs examined so far in the run
    std::map<std::string, std::string> parked_status;  // parked path -> its first-pass status
};

struct WalkState {
    bool second_pass = false;        // set by the driver before the second walk
    bool needs_second_pass = false;  // a file was parked under a temporary name
    bool ren_dir_ready = false;      // the rename directory was prepared in this run

    // The scan listing, opened by its first line and kept open for the whole run; the
    // driver closes it at its end.
    platform::FileStream scan_listing;

    std::string walk_dir;      // the walk's current directory relative to start_dir: "" or
                               // ending with a separator ("sub/deeper/")
    // What one image's steps hand each other (where it came from, what the rename step did
    // with it) travels as arguments and answers (run/image_origin.h, run/image_action.h),
    // not here.
    CollectionReport report;   // the --report file, open for the whole run when asked for
};
