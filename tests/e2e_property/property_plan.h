// Random collections and run sequences for the property test, repeatable from a seed.
//
// A case draws a handful of table entries (with pairs whose names become equal under
// force63 or forcexbox), puts known images of them into a collection under all kinds of
// names (extensions in either case, no extension where the extension list allows it,
// hidden names, names that are already a target, names taken in "MSX1Ren" and
// "MSX1Dupes"), adds copies with the same bytes and with other bytes of the same CRC,
// unknown and unusable files, images in subfolders (plain, hidden, behind a noscan
// marker), and a sibling folder "outside" that no run may touch. The runs mix rename,
// move, inplace, list and listd with the name options, dirs and changes, and a few word
// combinations that are conflicts. Every inplace run is made twice in a row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e_property/property_model.h"

namespace property_test {

struct PlannedRun {
    std::vector<std::string> args;
    bool conflict = false;  // the words may not go together: the run must change nothing
    Tree added_before;      // files the user drops into the collection before this run
    bool repeat = false;    // the previous run once more, over what it left: nothing changes
};

struct PlannedCase {
    uint32_t seed = 0;
    std::string config;          // ZarnInfo.cfg beside the program; empty for none
    std::string extension_list;  // the list the runs use
    Tree files;                  // the collection at the start
    Tree outside;                // the sibling folder
    std::vector<PlannedRun> runs;

    // The case in a few lines, for a failure report.
    std::string describe() const;
};

PlannedCase plan_case(uint32_t seed);

}  // namespace property_test
