// What every DAT fuzz target requires of a DAT that reads: entries as the built-in table has
// them (sorted, unique by CRC and by name with letter case ignored, named with the permitted
// characters only, with well-formed SHA-1s), notes that describe as one line each, and
// entries that, written as a DAT and read again, come back as they were without a note.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "common/text.h"
#include "dat/dat_names.h"
#include "dat/dat_order.h"
#include "dat/dat_reader.h"
#include "dat/dat_writer.h"

namespace fuzz_support {

inline void check_dat_entries(const DatContents& dat)
{
    if (dat.entries.empty()) {
        __builtin_trap();
    }
    std::set<uint32_t> crcs;
    std::set<std::string> names;
    for (size_t i = 0; i < dat.entries.size(); ++i) {
        const DatEntry& entry = dat.entries[i];
        if (entry.name.empty() || !crcs.insert(entry.crc).second || !names.insert(lowercase_copy(entry.name)).second) {
            __builtin_trap();
        }
        for (char c : entry.name) {
            if (!is_entry_name_char(c)) {
                __builtin_trap();
            }
        }
        if (make_safe_entry_name(entry.name) != entry.name) {
            __builtin_trap();  // a device name or another fault left in
        }
        if (i > 0 && !entry_name_before(dat.entries[i - 1].name, entry.name)) {
            __builtin_trap();
        }
        if (!entry.sha1.empty() && entry.sha1.find_first_not_of("0123456789abcdef") != std::string::npos) {
            __builtin_trap();
        }
        if ((!entry.sha1.empty() && entry.sha1.size() != 40) || entry.size < -1) {
            __builtin_trap();
        }
    }
    for (const DatNote& note : dat.notes) {
        if (describe_dat_note(note).find('\n') != std::string::npos) {
            __builtin_trap();
        }
    }
}

inline void check_dat_round_trip(const DatContents& dat)
{
    DatContents again;
    DatFailure failure;
    if (!read_dat_bytes(format_dat(dat.header, dat.entries), again, failure) || !again.notes.empty() ||
        again.entries.size() != dat.entries.size()) {
        __builtin_trap();
    }
    for (size_t i = 0; i < dat.entries.size(); ++i) {
        const DatEntry& a = dat.entries[i];
        const DatEntry& b = again.entries[i];
        if (a.name != b.name || a.crc != b.crc || a.size != b.size || a.sha1 != b.sha1 ||
            b.rom_name != (a.rom_name.empty() ? a.name : a.rom_name)) {
            __builtin_trap();
        }
    }
}

// Reads `bytes` and holds the result to the checks above; a failure must say why.
inline void check_dat_bytes(const std::string& bytes)
{
    DatContents dat;
    DatFailure failure;
    if (!read_dat_bytes(bytes, dat, failure)) {
        if (failure.reason.empty()) {
            __builtin_trap();
        }
        return;
    }
    check_dat_entries(dat);
    check_dat_round_trip(dat);
}

}  // namespace fuzz_support
