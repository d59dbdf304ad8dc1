// What a run that was killed part-way leaves behind, put right by the next run before it
// walks (the driver calls this once the run holds its locks: run/run_locks.h).
//
//  - A move across file systems that was under way (platform/move_journal.h) is finished
//    or undone, by what the files hold now against the journal's record:
//      copy whole, source as recorded      -> the source is removed ("Finished ...");
//      copy missing, source as recorded    -> nothing to do: the copy had not begun;
//      copy whole, source gone             -> nothing to do: only the entry was left;
//      copy shorter and equal to the start of the recorded source
//                                          -> the incomplete copy is removed ("Removed ...");
//      anything else (a file the user changed, or both gone)
//                                          -> both are left as they are, and the run says so.
//    A file is removed only while another holds all of its bytes. A journal that cannot
//    be read is left as it is, with a message, and this run's copies go unwritten-down
//    rather than over it.
//  - The new contents of a state file that a killed run was writing ("<name>.zarn-new-<n>")
//    are removed: in the collection's top folder those of the Have list and of the journal,
//    in the state folder those of a database ("ZarnMSX1*.db"). Packed archives that a
//    killed run was writing beside their targets ("<name>.zarn-pack-<n>") are removed from
//    the top folder, "MSX1Ren" and its pattern folders. In the top
//    folder, a file stepped aside for a case-only rename gets its name back (where that
//    name is free; otherwise it stays, with a message). Only those names are touched
//    (platform/temporary_names.h), and only by a run that holds the folders exclusively.
// In a dry run the journal's moves are reported as a real run would finish them, and
// nothing is changed; the left files are not looked at.
// Runs that neither move files nor rewrite state (scan, the audits, the export) do none of
// this. Nothing is printed when nothing was left behind.
#pragma once

struct RunSettings;

void put_right_interrupted_runs(RunSettings& rs);
