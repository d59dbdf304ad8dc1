// The rename step: an identified image gets its place in the collection.
#pragma once

#include <cstdint>
#include <string>

#include "run/image_action.h"

struct ConsoleState;
struct ImageOrigin;
struct RunSettings;

// Every failure here that is not one of the designed roads (a clash set aside in
// MSX1Dupes, a parked file) sets rs.write_failed: a directory that cannot be made, a move
// that fails otherwise, "Out of temp filenames!", a changes-log line that cannot be
// written, an offload that found no free target.

// Takes the image of `size` bytes at the start of the image buffer whose entry of the
// run's table is `entry` (its index; -1 for an image the table does not know, or one that
// --verify did not confirm). For a known image held by the file `file_name` (current directory; the container for an image of `origin` in
// one, which then takes the image's name and the container's extension) it prepares the
// rename directory once per run, logs the change when asked, moves the file to its target
// (MSX1Ren, MSX1Ren/<pattern dir>, or beside itself for inplace; nothing in list mode),
// parks or sets aside clashes, and counts the image. Offload runs move every image to the
// offload directory instead. Answers what became of the image (the collection report's
// action): the move made, or why a known image was left in place; NONE for an unknown
// image. Every such step is told as it happens (run/planned_steps.h), which a dry run
// prints as its plan.
ImageAction rename_known_rom(RunSettings& rs, int entry, uint32_t size, const std::string& file_name,
                             const ImageOrigin& origin);

// Writes the changes-log line "New: \"%s\"  Old: \"%s\"\n" (columns swapped with
// changes-) when the changes log is asked for.
void log_name_change(RunSettings& rs, const std::string& file_name, const std::string& entry_name);

// Moves the file to `target`, or, while that fails because the name is taken or access is
// denied, to the next numbered variant of it. Prints no message of its own; answers the
// image's action (run/planned_steps.h): a duplicate at the path it took, or kept.
ImageAction move_to_free_name(RunSettings& rs, const std::string& target, const std::string& file_name);

// The next numbered variant of `path` (only its last two characters change: "rom",
// "ro0" .. "ro9", "r10" .. "r99"); false, after "Out of temp filenames!\n", when both are
// already 9, or when a one-character name ("x", "0" .. "9") would need its separator.
bool next_numbered_name(ConsoleState& console, std::string& path);

// 1 when the directory was created or exists; 0 after "Error creating dir: '%s'\n".
int ensure_directory(RunSettings& rs, const std::string& path);

// Moves the file into the offload directory, trying up to ten targets with 0 to 9
// underscores in front of the name, each announced with "Moving [%s] to [%s]\n". Answers
// the image's action: moved, or kept when no target was free.
ImageAction offload_file(RunSettings& rs, const std::string& file_name);
