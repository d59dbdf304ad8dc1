// Fuzz target for the journal of moves across file systems (platform/move_journal.h).
//
// The whole input is the journal. The reader must take exactly the files laid out as the
// header says, and nothing else: whenever it answers READ, its entries written out again
// in that layout give back the input byte for byte; an input without the header is never
// READ; an entry's paths are never empty.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/file_stream.h"
#include "platform/move_journal.h"

namespace {

constexpr size_t MAX_FUZZ_INPUT = 64 * 1024;
constexpr const char* HEADER = "ZarnMSX1 moves 1\n";

std::string layout(const std::vector<platform::PendingMove>& moves)
{
    std::string text = HEADER;
    for (const auto& move : moves) {
        char head[64];
        std::snprintf(head, sizeof head, "%" PRIu64 " %08lx ", move.size, static_cast<unsigned long>(move.crc));
        text += head + std::to_string(move.source.size()) + ":" + move.source + " "
              + std::to_string(move.target.size()) + ":" + move.target + "\n";
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    static const std::string path = fuzz_support::make_work_dir("fuzz_move_journal") + "ZarnMSX1.moves";
    {
        platform::FileStream journal;
        if (!journal.open(path, "wb") || !journal.write(data, size) || !journal.close()) {
            return 0;
        }
    }
    std::vector<platform::PendingMove> moves;
    platform::JournalState state = platform::read_move_journal(path, moves);
    std::string input(reinterpret_cast<const char*>(data), size);
    if (state == platform::JournalState::NONE) {
        __builtin_trap();  // the file is there
    }
    if (state == platform::JournalState::READ) {
        for (const auto& move : moves) {
            if (move.source.empty() || move.target.empty()) {
                __builtin_trap();
            }
        }
        if (layout(moves) != input) {
            __builtin_trap();
        }
    } else if (!moves.empty()) {
        __builtin_trap();
    }
    return 0;
}
