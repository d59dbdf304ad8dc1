/*
 * Turns games into entries one at a time and closes the list at the end. add_dat_game checks ROM
 * count, CRC, size, SHA-1 and name in that order; the first failure writes one note and returns,
 * so no half-filled entry reaches `entries`. Entries gather in the caller's vector, the game count
 * and notes in `dat`, until finish_dat_entries orders the vector and moves it into `dat`.
 */
#include "dat/dat_game.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/text.h"
#include "dat/dat_names.h"
#include "dat/dat_order.h"
#include "dat/dat_reader.h"

namespace {

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Exactly `digits` hexadecimal digits, lower-cased into `out`.
bool parse_hex_text(const std::string& text, size_t digits, std::string& out)
{
    if (text.size() != digits) {
        return false;
    }
    // A bad character further on leaves the digits before it in `out`, so a caller must drop `out`
    // on false.
    out.clear();
    for (char c : text) {
        if (!is_hex_digit(c)) {
            return false;
        }
        out.push_back(lowercase_ascii(c));
    }
    return true;
}

// Decimal, or hexadecimal after "0x"; at most what an int64_t holds.
bool parse_size(const std::string& text, int64_t& size)
{
    // A bare "0x" is too short to count as hexadecimal and fails below at its 'x'.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t start = hex ? 2 : 0;
    if (text.size() == start) {
        return false;
    }
    uint64_t value = 0;
    uint64_t base = hex ? 16 : 10;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        uint64_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint64_t>(c - '0');
        } else if (hex && is_hex_digit(c)) {
            // Setting bit 0x20 folds the case: 'F' (0x46) becomes 'f' (0x66), which gives 5 + 10 =
            // 15.
            digit = static_cast<uint64_t>((c | 0x20) - 'a' + 10);
        } else {
            return false;
        }
        // Tested before multiplying, so the value never passes INT64_MAX: 922337203685477580 still
        // takes a decimal 7, but not an 8.
        if (value > (static_cast<uint64_t>(INT64_MAX) - digit) / base) {
            return false;
        }
        value = value * base + digit;
    }
    size = static_cast<int64_t>(value);
    return true;
}

}  // namespace

void add_dat_game(const DatGame& game, const std::string& entry_name, DatContents& dat,
                  std::vector<DatEntry>& entries)
{
    ++dat.games_read;
    auto note = [&](DatNoteKind kind, std::string noted_name = "", std::string detail = "") {
        dat.notes.push_back({kind, game.line, game.name, std::move(noted_name), std::move(detail)});
    };
    if (game.crc_roms == 0) {
        note(DatNoteKind::SKIPPED_NO_ROM);
        return;
    }
    if (game.crc_roms > 1) {
        note(DatNoteKind::SKIPPED_SEVERAL_ROMS);
        return;
    }
    DatEntry entry;
    std::string crc_text;
    if (!parse_hex_text(game.rom.crc, 8, crc_text)) {
        note(DatNoteKind::SKIPPED_BAD_ROM, "", "crc \"" + game.rom.crc + "\"");
        return;
    }
    // Eight checked digits fit 32 bits, so stoul cannot throw here.
    entry.crc = static_cast<uint32_t>(std::stoul(crc_text, nullptr, 16));
    if (!game.rom.size.empty() && !parse_size(game.rom.size, entry.size)) {
        note(DatNoteKind::SKIPPED_BAD_ROM, "", "size \"" + game.rom.size + "\"");
        return;
    }
    if (!game.rom.sha1.empty() && !parse_hex_text(game.rom.sha1, 40, entry.sha1)) {
        note(DatNoteKind::SKIPPED_BAD_ROM, "", "sha1 \"" + game.rom.sha1 + "\"");
        return;
    }
    entry.name = make_safe_entry_name(entry_name);
    if (!game.has_name || entry.name.empty()) {
        note(DatNoteKind::SKIPPED_NO_NAME);
        return;
    }
    if (entry.name != entry_name) {
        note(DatNoteKind::NAME_MADE_SAFE, entry.name);
    }
    entry.rom_name = game.rom.name;
    entry.game_name = game.name;
    entry.line = game.line;
    entries.push_back(std::move(entry));
}

bool finish_dat_entries(std::vector<DatEntry>& entries, DatContents& dat, DatFailure& failure)
{
    order_dat_entries(entries, dat.notes);
    if (entries.empty()) {
        failure = {0, "holds no usable entry (" + std::to_string(dat.games_read) +
                          " games read, none with exactly one ROM that has a CRC)"};
        return false;
    }
    dat.entries = std::move(entries);
    return true;
}

void append_capped(std::string& field, std::string_view text)
{
    // The min stops the unsigned subtraction from wrapping when `field` is already over the limit;
    // room is then 0.
    size_t room = DAT_MAX_ATTRIBUTE - std::min(DAT_MAX_ATTRIBUTE, field.size());
    size_t take = text.size();
    if (take > room) {
        // The cut never splits a character: its continuation bytes go with it.
        take = room;
        // text[take] is the first byte left out: with room for one byte of a two-byte character,
        // it is a continuation byte and take drops to 0.
        while (take > 0 && (static_cast<unsigned char>(text[take]) & 0xc0) == 0x80) {
            --take;
        }
    }
    field.append(text.data(), take);
}
