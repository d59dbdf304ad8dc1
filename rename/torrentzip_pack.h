// Packing an identified image as a one-member TorrentZip archive (--torrentzip).
//
// Nothing the user had is lost on any road: the archive is written under a fresh name
// beside its target (platform/fresh_file.h), flushed, read back and checked (in the form,
// the one member under its name with the image's CRC-32 and size, and its data inflating
// to those), and only then given its name by a move that never replaces an existing file.
// The source (the loose image or the old archive) is removed only after that. A failure
// at any step removes the fresh file, leaves the source as it was, and is reported once.
#pragma once

#include <string>

struct RunSettings;

enum class PackOutcome {
    PACKED,  // the archive has its name and the source is gone (noted as the image's action)
    CLASH,   // the target is taken (or access to it refused): nothing changed, the caller
             // resolves the clash with the source as it is
    FAILED,  // a step failed: nothing changed but the report ("Cannot pack %s as %s\n"),
             // rs.write_failed is set and the image is noted as kept
};

// Packs the image of rs.image_size bytes at the start of the image buffer, held by the
// file `file_name` (current directory; an archive when `repack`), as the archive `target`
// (a path relative to the current directory) whose one member is `member_name`. A target
// that names the source itself (an inplace repack of a ZIP under its own name, letter
// case aside) takes the source's place in one step once the new archive is checked. In a
// dry run nothing is written: the step is planned as a move of the source to `target`,
// so that later steps see the target taken and the source gone.
PackOutcome pack_as_torrentzip(RunSettings& rs, const std::string& file_name, const std::string& target,
                               const std::string& member_name, bool repack);
