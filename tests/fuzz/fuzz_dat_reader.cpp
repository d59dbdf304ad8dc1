// Fuzz target for the DAT reader and writer.
//
// The whole input is a DAT. Whatever it holds, reading it must end in entries or a failure,
// within the limits on nesting, attribute sizes and entity use. A DAT that reads must give
// entries as the built-in table has them: sorted, unique by CRC and by name with letter case
// ignored, named with the permitted characters only, with well-formed SHA-1s. Those entries,
// written as a DAT and read again, must come back as they were, without a note.
//
// Long runs go faster with the XML words of fuzz_dat_reader.dict beside this file:
// add -dict=tests/fuzz/fuzz_dat_reader.dict to the command of docs/fuzzing.md.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "common/text.h"
#include "dat/dat_names.h"
#include "dat/dat_order.h"
#include "dat/dat_reader.h"
#include "dat/dat_writer.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 256 * 1024;

void check_entries(const DatContents& dat)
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
}

void check_round_trip(const DatContents& dat)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    DatContents dat;
    DatFailure failure;
    if (!read_dat_bytes(bytes, dat, failure)) {
        if (failure.reason.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    check_entries(dat);
    for (const DatNote& note : dat.notes) {
        volatile size_t length = describe_dat_note(note).size();
        (void)length;
    }
    check_round_trip(dat);
    return 0;
}
