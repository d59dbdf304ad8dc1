// What a run over a collection must leave behind, worked out from the collection as it
// is before the run: which known images the first walk meets, where their files may end
// up, and what the Have list, the database and the duplicate lists then hold.
//
// The model is written from the user's side (names, extension lists, the walk's rules);
// only the name shaping and the reading of command-line words are borrowed from the
// program, since every run is checked under the very options the program understood.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e_property/property_tree.h"

struct RunSettings;

namespace property_test {

// The settings the program takes from `args` (the program's own word reader).
RunSettings settings_for(const std::vector<std::string>& args);

// The extension of a name: from its last dot on; "." for a name without a dot after its
// first character.
std::string extension_of(const std::string& name);
// True when `name` ends in one of the extensions of `list`, in either letter case; a
// lone dot in the list lets every name through.
bool extension_listed(const std::string& list, const std::string& name);
// The entry of the built-in table that `bytes` are an image of, or -1: the size window,
// the cartridge header and the CRC-32 all have to fit.
int known_entry_of(const std::string& bytes);

// The files the first walk of a run hands on as known images: every file directly in the
// collection, and with `recursive` every file below it, except in hidden folders and in
// folders (other than the start) that hold a noscan marker, whose name is listed.
Tree files_met(const Tree& before, const std::string& extension_list, bool recursive);
// The same as counts per table entry.
std::map<int, int> entries_met(const Tree& met);

// The name a known image of `entry` gets beside itself in an inplace run under `rs`,
// when its file is called `file_name`. A file already under the shaped name (in any
// letter case) has no extension, whatever dots that name holds.
std::string inplace_target(const RunSettings& rs, int entry, const std::string& file_name);

// The Have list, the database and the duplicate lists as they evolve over the runs of
// one collection, and what each run must print about them.
struct ListModel {
    std::set<int> recorded;           // entries the database holds
    std::string dupes_session;        // MSX1DupesL.txt so far (lines accumulate)
    bool dupes_global_written = false;
    std::string dupes_global;         // MSX1DupesG.txt as last written
    std::string have_list;            // MSX1Have.txt as last written ("" before)
    std::string database;             // ZarnMSX1.db as last written ("" before)
    std::vector<std::string> console;  // what the last run must print, in this order
    std::vector<std::string> silent;   // what it must not print

    // Works out the files and the console text of a run whose first walk met `met`.
    void run_met(const std::map<int, int>& met, bool quiet);
};

}  // namespace property_test
