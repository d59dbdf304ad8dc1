/*
 * Holds which entry list the run uses and hands out its entries. The count, the two array pointers
 * and the flag are switched together, to the built-in arrays or to a copy of a DAT's entries, so
 * the plain accessors work alike for both. Indexes are not checked. Texts and details handed out
 * for a DAT table are gone once the table is switched, and counters sized to the old table no
 * longer fit.
 */
#include "romdata/table_view.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "romdata/known_rom_table.h"

namespace {

// A DAT's entries in the built-in form. The text and detail pointers point into the
// strings kept here, which never move once the table is built.
struct DatTable {
    std::vector<DatEntry> entries;
    std::vector<std::string> texts;
    std::vector<const char*> text_pointers;
    std::vector<KnownRomDetails> details;
};

DatTable dat_table;

// The run's table: the built-in arrays until a DAT is chosen.
int view_count = KNOWN_ROM_COUNT;
const char* const* view_texts = KNOWN_ROM_TABLE;
const KnownRomDetails* view_details = KNOWN_ROM_DETAILS;
bool view_is_dat = false;

// In KnownRomDetails 0 means that no size is given, so a negative DAT size becomes 0, while a DAT
// size of 0 must become something else: UINT32_MAX.
uint32_t details_size(int64_t dat_size)
{
    if (dat_size < 0) {
        return 0;
    }
    if (dat_size == 0 || dat_size > static_cast<int64_t>(UINT32_MAX)) {
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(dat_size);
}

}  // namespace

int known_rom_count() { return view_count; }

const char* known_rom_text(int index) { return view_texts[index]; }

const KnownRomDetails& known_rom_details(int index) { return view_details[index]; }

DatEntry known_rom_as_dat_entry(int index)
{
    if (view_is_dat) {
        return dat_table.entries[index];
    }
    const KnownRomDetails& details = known_rom_details(index);
    DatEntry entry;
    entry.name = known_rom_name(index);
    entry.crc = static_cast<uint32_t>(std::strtoul(std::string(known_rom_text(index), 8).c_str(), nullptr, 16));
    entry.size = details.size != 0 ? static_cast<int64_t>(details.size) : -1;
    entry.sha1 = details.sha1;
    entry.rom_name = entry.name + ".rom";
    entry.game_name = entry.name;
    return entry;
}

void use_dat_table(const std::vector<DatEntry>& entries)
{
    // Empties any earlier DAT table first, since the loops below append to its lists.
    use_builtin_table();
    DatTable& table = dat_table;
    table.entries = entries;
    for (const DatEntry& entry : entries) {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(entry.crc));
        // Eight digits and a blank make the 9 characters that known_rom_name skips: CRC 0x1f with
        // name X gives "0000001f X".
        table.texts.push_back(std::string(digits) + " " + entry.name);
    }
    // Pointers only once every string has its place.
    for (size_t i = 0; i < entries.size(); ++i) {
        table.text_pointers.push_back(table.texts[i].c_str());
        // The SHA-1 pointer goes into the table's own copy of the entry, not the caller's list,
        // which may go away sooner.
        table.details.push_back({details_size(entries[i].size), table.entries[i].sha1.c_str(), ""});
    }
    view_count = static_cast<int>(dat_table.entries.size());
    view_texts = dat_table.text_pointers.data();
    view_details = dat_table.details.data();
    view_is_dat = true;
}

void use_builtin_table()
{
    view_count = KNOWN_ROM_COUNT;
    view_texts = KNOWN_ROM_TABLE;
    view_details = KNOWN_ROM_DETAILS;
    view_is_dat = false;
    // Done last, when the view no longer points into the strings this frees.
    dat_table = DatTable();
}

bool dat_table_in_use() { return view_is_dat; }
