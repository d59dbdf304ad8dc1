// Fuzz target for the scanned-ROM database reader.
//
// The whole input is the file "ZarnMSX1.db" in a program folder of the target's own (made
// once per process, removed at exit). read_database runs on freshly parsed counters and
// its outcome is checked against what the file says:
//  - it answers yes exactly when the file starts with "ZARN" and its byte 7 is 0x1F;
//  - then an entry is marked (have_count 1) exactly when one of the complete 4-byte
//    big-endian records after the header is its CRC; a trailing partial record and
//    unknown CRCs mark nothing;
//  - otherwise nothing is marked; session_count is never touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "fuzz/fuzz_support.h"
#include "run/output_files.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "romdata/have_state.h"
#include "romdata/known_rom_table.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 64 * 1024;

// The program folder, ending with '/' as RunSettings::program_dir does.
const std::string& work_dir()
{
    static const std::string dir = [] {
        std::string made = fuzz_support::make_work_dir("fuzz_database");
        set_fallback_root_for_testing(made);
        return made;
    }();
    return dir;
}

uint32_t big_endian_at(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    RunSettings rs;
    rs.opt_quiet = true;
    rs.program_dir = work_dir();
    rs.start_dir = work_dir();
    {
        platform::FileStream db;
        if (!db.open(rs.program_dir + "ZarnMSX1.db", "wb") || !db.write(data, size) || !db.close()) {
            return 0;
        }
    }
    parse_known_crcs(rs);
    bool accepted = read_database(rs);

    bool expect_accepted = size >= 8 && std::memcmp(data, "ZARN", 4) == 0 && data[7] == 0x1F;
    if (accepted != expect_accepted) {
        __builtin_trap();
    }
    std::unordered_set<uint32_t> recorded;
    if (expect_accepted) {
        for (size_t at = 8; at + 4 <= size; at += 4) {
            recorded.insert(big_endian_at(data + at));
        }
    }
    for (size_t i = 0; i < rs.have_count.size(); ++i) {
        int8_t expected = recorded.count(rs.known_crc[i]) ? 1 : 0;
        if (rs.have_count[i] != expected || rs.session_count[i] != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
