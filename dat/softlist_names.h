// Entry names for the software of a software list, built as the built-in table's names are
// (docs/known_roms.md, "Names"), so that a software list read with --dat names its entries
// as the built-in table does:
//
//   Title [(title groups)] [(year)] (publisher) [(region)] [(remarks)] [tags]
//   "The Black Onyx II - Search For The Fire Crystal (Japan, alt)", 1985, "Ascii"
//     -> "Black Onyx II, The - Search For The Fire Crystal (1985) (Ascii) (J) [a1]"
//
// The table's generator (tools/make_known_roms.py) holds the same rules in Python; the two
// are kept equal by a test over the software list Debian's mame-data installs
// (docs/STYLE.md says why there are two). Where the generator stops on a text no rule maps,
// so that a new spelling in a later list is noticed, this reader goes on: what is left is
// made safe as any DAT name is (dat_names.h).
#pragma once

#include <string>

// What a name is built from: the software's <description>, <year> and <publisher> texts as
// the list gives them, and whether its ROM is marked status="baddump".
struct SoftwareFacts {
    std::string description;
    std::string year;
    std::string publisher;
    bool bad_dump = false;
};

// The name of the software; may hold characters an entry name may not (the caller makes it
// safe) and is "" only when every piece is.
std::string softlist_entry_name(const SoftwareFacts& software);
