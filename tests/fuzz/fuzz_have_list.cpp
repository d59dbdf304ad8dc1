// Fuzz target for the Have list reader.
//
// The whole input is "MSX1Have.txt" in a start folder of the target's own; the program
// folder beside it holds no database, so load_have_state falls back to the Have list and
// reads it through read_have_list. The marks are checked against a model of the reader:
// the file is cut into the pieces FileStream::read_line hands out (at most 199
// characters, CR LF as LF, a lone CR kept), each ending at its first zero byte; a piece
// that begins with a blank, a control character or a byte of 128 or more, and a piece of
// at most 2 characters, is passed over; any other piece, less its line end, marks the entry of that name. Since a name
// that is not found after the previous match is looked for once more from the first
// entry, every listed name counts, whatever the order; nothing else is marked.
//
// Every line is compared with the table's names, so the table is a small one
// (small_table.h): over the built-in table those comparisons were nearly all an input cost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "fuzz/fuzz_support.h"
#include "fuzz/small_table.h"
#include "run/output_files.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "romdata/have_state.h"
#include "romdata/known_rom_table.h"

namespace {

// Every line is compared with every name, so the input is kept small enough for
// many runs a second.
constexpr size_t MAX_FUZZ_INPUT = 64 * 1024;
constexpr size_t HAVE_LINE_MAX = 199;

// The folder that holds "start/" and "program/".
const std::string& work_dir()
{
    static const std::string dir = [] {
        std::string made = fuzz_support::make_work_dir("fuzz_have_list");
        std::filesystem::create_directory(made + "start");
        std::filesystem::create_directory(made + "program");
        std::filesystem::create_directory(made + "fallback");
        set_fallback_root_for_testing(made + "fallback");
        return made;
    }();
    return dir;
}

// The next piece as FileStream::read_line(piece, HAVE_LINE_MAX) reads it.
bool next_piece(const std::string& text, size_t& pos, std::string& piece)
{
    return fuzz_support::next_line_piece(text, pos, piece, HAVE_LINE_MAX);
}

bool passed_over(const std::string& piece)
{
    unsigned char first = static_cast<unsigned char>(piece[0]);
    return piece.size() <= 2 || first <= ' ' || first == 0x7F || first >= 0x80;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    fuzz_support::use_small_table();
    RunSettings rs;
    rs.opt_quiet = true;
    rs.start_dir = work_dir() + "start";
    rs.program_dir = work_dir() + "program/";
    {
        platform::FileStream list;
        if (!list.open(rs.start_dir + "/MSX1Have.txt", "wb") || !list.write(data, size) || !list.close()) {
            return 0;
        }
    }
    load_have_state(rs);

    std::unordered_set<std::string> listed;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    std::string piece;
    while (next_piece(text, pos, piece)) {
        piece = piece.substr(0, piece.find('\0'));
        if (passed_over(piece)) {
            continue;
        }
        if (piece.back() == '\n') {
            piece.pop_back();
        }
        listed.insert(piece);
    }
    for (int i = 0; i < known_rom_count(); ++i) {
        int8_t expected = listed.count(known_rom_name(i)) ? 1 : 0;
        if (rs.have_count[i] != expected || rs.session_count[i] != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
