// What the rename step did with the image under examination: the action column of the
// collection report, and in a dry run the plan line that says what would be done.
#pragma once

#include <string>

struct ImageAction {
    enum Kind {
        NONE,       // nothing was to be done (list and scan runs, unknown images)
        MOVED,      // the file was moved to `path`
        DUPLICATE,  // the file was set aside in the duplicates directory, as `path`
        KEPT,       // a known image stays where it is; `note` says why
        PACKED,     // a loose image was packed into the TorrentZip archive `path`
        REPACKED,   // an archive's image was packed into the TorrentZip archive `path`
    };
    Kind kind = NONE;
    std::string path;  // MOVED, DUPLICATE, PACKED, REPACKED: the new path, relative to the start directory
    std::string note;  // why it was kept, or what else the report should say
};
