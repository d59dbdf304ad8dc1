// The one rule by which every form of DAT turns a game into an entry, shared by the readers
// (Logiqx XML, software lists, clrmamepro text) so that a game means the same in each.
//
// A game becomes an entry when it holds exactly one ROM with a CRC (ROMs without one, such as
// parts not dumped, do not count). Its facts are checked: crc is 8 hexadecimal digits, either
// case; size is decimal (or hexadecimal after "0x"); sha1 is 40 hexadecimal digits, either
// case. A game with one of them malformed is left out rather than trusted with a wrong value.
// The entry is named after the name the reader built for it, made safe as a file name
// (dat_names.h). Everything renamed or left out is noted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dat/dat_entry.h"

// The facts of a game's one ROM with a CRC, as the DAT writes them.
struct DatRomFacts {
    std::string name;
    std::string size;
    std::string crc;
    std::string sha1;
};

// One game as a reader met it.
struct DatGame {
    std::string name;       // as the DAT gives it (for the notes and DatEntry::game_name)
    bool has_name = false;  // the DAT gives a name at all
    unsigned long line = 0; // where the game starts
    int crc_roms = 0;       // ROMs with a CRC met in the game
    DatRomFacts rom;        // the first of them
};

// Counts the game in `dat` and, when it is usable, appends its entry to `entries` (DAT
// order), named make_safe_entry_name(`entry_name`). Notes go to `dat.notes`; a
// NAME_MADE_SAFE note is written when the safe name differs from `entry_name`.
void add_dat_game(const DatGame& game, const std::string& entry_name, DatContents& dat,
                  std::vector<DatEntry>& entries);

// The end of every reader: makes `entries` unique and sorted (dat_order.h) into
// `dat.entries` and answers true, or answers false with `failure` saying that the DAT holds
// no usable entry.
bool finish_dat_entries(std::vector<DatEntry>& entries, DatContents& dat, DatFailure& failure);

// Appends `text` to `field` up to DAT_MAX_ATTRIBUTE bytes in all, without splitting a UTF-8
// character: texts that are only shown (header fields) are cut rather than refused.
void append_capped(std::string& field, std::string_view text);
