// The journal of moves across file systems.
//
// A move to another file system is a copy, a flush and the removal of the source: a run
// killed between the flush and the removal leaves the image twice, and the next run would
// take the source for a duplicate of its own copy. So before the copy starts, the move is
// written down (source, target, size, CRC-32) in a small journal, replaced whole as the
// state files are and flushed to the device before the copy begins; the entry goes once
// the source is removed (or the copy is given up and removed). A run that finds an entry
// finishes that move before it walks (rename/interrupted_moves.h).
//
// The journal is "ZarnMSX1.moves" in the collection's top folder (the folder the run
// started in), kept there only while a copy is under way. Only the copy road writes it;
// a rename on one file system needs none.
//
// File layout (binary, every line ends with LF):
//   "ZarnMSX1 moves 1\n"
//   one line per entry: "<size> <crc> <n>:<source> <n>:<target>\n", the size in decimal,
//   the CRC-32 as eight lower-case hex digits, each path absolute and preceded by its
//   length in bytes, so that any byte of a name (a blank, a line end) is kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct PendingMove {
    std::string source;  // absolute
    std::string target;  // absolute
    uint64_t size = 0;
    uint32_t crc = 0;    // CRC-32 (zlib's) of the source's bytes
};

// Where the copy road writes down its moves; "" (the default, and every unit test's)
// keeps no journal.
void keep_move_journal(const std::string& path);
const std::string& move_journal_path();

// Called by the copy road right before it creates the copy: writes the entry and flushes
// it to the device. Answers false, with nothing written, when no journal is kept or it
// cannot be written (the move then goes on as it would have without one).
bool note_copy_starting(const std::string& from, const std::string& to, uint64_t size, uint32_t crc);
// Takes the entry out again (the source was removed, or the copy given up): the journal
// file goes.
void note_copy_over();

enum class JournalState {
    NONE,     // no journal at `path`
    READ,     // `moves` holds its entries
    DAMAGED,  // a journal that cannot be read or is not laid out as above
};
JournalState read_move_journal(const std::string& path, std::vector<PendingMove>& moves);
// Removes the journal at `path` (dry runs record it as removed).
bool remove_move_journal(const std::string& path);

// What stands at `path` against an entry's record.
enum class RecordedBytes {
    MISSING,  // no file
    EQUAL,    // the recorded size and CRC-32
    PREFIX,   // shorter than recorded, and equal to the first bytes of `whole`
    OTHER,    // anything else (also a file that cannot be read)
};
// Compares `path` with `move`; `whole` (the source, when it is EQUAL) is read for the
// PREFIX test and may be "".
RecordedBytes compare_with_record(const std::string& path, const PendingMove& move, const std::string& whole);

// The CRC-32 of a buffer, continued from `crc` (0 to start).
uint32_t continue_crc(uint32_t crc, const void* data, size_t count);

}  // namespace platform
