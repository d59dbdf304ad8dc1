// The steps of a run that change the collection, told as they happen: each one is
// recorded as the action of the image under examination (ImageAction, for the report)
// and, in a dry run (--dry-run), printed as a line of the plan on standard output:
//
//   move <from> -> <to>      a file moved (also to a parking name, and in offload runs)
//   dupe <from> -> <to>      a file set aside in the duplicates directory
//   mkdir <dir>              a directory made
//   keep <path> (<reason>)   a known image left where it is
//   pack <from> -> <to>      an image packed into a TorrentZip archive (--torrentzip), the
//                            source removed
//
// Paths are relative to the start directory, with the platform's separator; an absolute
// target (the offload directory) is shown as it is. The plan lines go to standard output
// directly, also under `quiet`, since they are what a dry run is asked for.
#pragma once

#include <string>

struct RunSettings;

// `path` (relative to the current directory of the walk, or absolute) as a path relative
// to the start directory: the walk's directory in front, a leading "./" dropped.
std::string start_relative_path(const RunSettings& rs, const std::string& path);

// The file `from` was moved to `to` (both relative to the current directory).
void note_moved(RunSettings& rs, const std::string& from, const std::string& to);
// The file `from` was set aside as the duplicate `to`.
void note_duplicate(RunSettings& rs, const std::string& from, const std::string& to);
// The image held by `from` was packed into the TorrentZip archive `to`, and `from` removed;
// `repacked` when `from` was an archive.
void note_packed(RunSettings& rs, const std::string& from, const std::string& to, bool repacked);
// The known image held by `file` stays where it is, for `reason` ("already named", ...).
void note_kept(RunSettings& rs, const std::string& file, const std::string& reason);

// Creates the directory `path` (relative to the current directory) as
// platform::create_directory does, noting "mkdir" when it did not exist before. Answers
// true when it exists now; false after "Error creating dir: '%s'\n".
bool make_directory(RunSettings& rs, const std::string& path);
