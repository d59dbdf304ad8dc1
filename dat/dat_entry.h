// What a DAT file (a list of games and their ROMs, in one of the forms of dat_reader.h)
// gives the program: one entry per usable game, in the table's order, and notes on
// everything that was changed or left out.
//
// A DAT read for a run takes the built-in table's place: its entries are identified by CRC-32
// and confirmed, where they give them, by size and SHA-1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DatEntry {
    std::string name;       // the entry's name, safe as a file name (see dat_names.h), unique
                            // with letter case ignored
    uint32_t crc = 0;       // the ROM's CRC-32
    int64_t size = -1;      // the ROM's size in bytes, -1 when the DAT gives none
    std::string sha1;       // 40 lower-case hexadecimal digits, or "" when the DAT gives none
    std::string rom_name;   // the ROM's file name as the DAT gives it (UTF-8), "" for none;
                            // written back into a DAT, never used as a file name
    std::string game_name;  // the game's name as the DAT gives it (UTF-8)
    unsigned long line = 0; // line of the game in the DAT, 0 for entries not read from one
};

// The DAT's own description of itself, from its <header>; every field "" when absent.
struct DatHeader {
    std::string name;
    std::string description;
    std::string version;
    std::string date;
    std::string author;
};

enum class DatNoteKind {
    NAME_MADE_SAFE,         // the game's name held characters or a length a file name may
                            // not; `entry_name` is what it became
    NAME_CLASH_TAGGED,      // the (safe) name was taken by an earlier entry, letter case
                            // ignored; `entry_name` carries the next free "[aN]" tag
    SKIPPED_DUPLICATE_CRC,  // the CRC of an earlier game; `entry_name` is the kept entry's
    SKIPPED_NO_ROM,         // no <rom> with a CRC
    SKIPPED_SEVERAL_ROMS,   // more than one <rom> with a CRC (its file as a whole has none)
    SKIPPED_BAD_ROM,        // the CRC, size or SHA-1 is not a number of its kind; `detail`
                            // says which
    SKIPPED_NO_NAME,        // no name, or nothing of it left as a file name
};

struct DatNote {
    DatNoteKind kind;
    unsigned long line = 0;  // line of the game in the DAT
    std::string game_name;   // as the DAT gives it
    std::string entry_name;  // see the kinds
    std::string detail;      // see the kinds
};

// The forms of DAT the readers know (dat_reader.h).
enum class DatForm {
    LOGIQX_XML,         // <datafile> of <game>s, as TOSEC and No-Intro publish them
    SOFTWARE_LIST_XML,  // <softwarelist> of <software>s, as MAME's hash files
    CLRMAMEPRO_TEXT,    // clrmamepro ( ... ) game ( ... ), the text form
};

struct DatContents {
    DatForm form = DatForm::LOGIQX_XML;  // the form the DAT was read as
    DatHeader header;
    std::vector<DatEntry> entries;  // sorted and de-duplicated as the built-in table is
    std::vector<DatNote> notes;     // in the order they arose: reading order first, then the
                                    // de-duplication
    int games_read = 0;             // games met: <game> and <machine> elements, <software>
                                    // elements, game and machine blocks
};

// Why a DAT could not be used.
struct DatFailure {
    unsigned long line = 0;  // the line of an XML fault, 0 when the fault has no place (the
                             // file cannot be read, is too large, or holds no usable entry)
    std::string reason;      // English text without line end, e.g. "mismatched tag"
};
