// WalkState: what the walk keeps from one file to the next.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_stream.h"
#include "run/collection_report.h"
#include "run/image_action.h"

struct WalkState {
    bool second_pass = false;        // set by the driver before the second walk
    bool needs_second_pass = false;  // a file was parked under a temporary name
    bool ren_dir_ready = false;      // the rename directory was prepared in this run

    // The scan listing, opened by its first line and kept open for the whole run; the
    // driver closes it at its end.
    platform::FileStream scan_listing;

    std::string walk_dir;      // the walk's current directory relative to start_dir: "" or
                               // ending with a separator ("sub/deeper/")
    std::string member_name;   // the archive member under examination ("" for a loose or
                               // gzip file); set by the ZIP and RAR handlers
    uint32_t image_size = 0;   // bytes of the image under examination, at the start of
                               // the image buffer (set by identify_image)
    // The ZIP archive under examination is in TorrentZip form (set by the ZIP handler
    // under --torrentzip; false for every other file).
    bool member_archive_torrentzip = false;
    // The last image identify_image examined is one the table knows.
    bool image_known = false;
    // --torrentzip in list and scan runs: the check's word on the ZIP under examination,
    // "yes" or "no: <field>", for the report's torrentzip column ("" for other files).
    std::string torrentzip_verdict;
    ImageAction image_action;  // what the rename step did with the image under examination
    CollectionReport report;   // the --report file, open for the whole run when asked for
};
