#include "romdata/table_stats.h"

#include <string>

#include "app/messages.h"
#include "app/run_settings.h"
#include "romdata/known_rom_table.h"

void print_table_stats(RunSettings& rs)
{
    int hacks = 0;
    int redumps = 0;
    int bad_dumps = 0;
    int unclassed = 0;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string name = known_rom_name(i);
        auto has = [&name](const char* piece) { return name.find(piece) != std::string::npos; };
        hacks += has("[h") || has("[t") || has("Hack)");
        redumps += has("[!]");
        bad_dumps += has("[b") || has("[o");
        unclassed += has("ZZZ_");
    }
    std::string unclassed_text = unclassed > 0 ? format_text(" (%d unclassed)", unclassed) : std::string();
    if (rs.opt_mess_export == 0) {
        emit_message(rs, "\nStats: %d entries%s, %d redumps, %d hacks/trainers, %d bad/overdumps\n",
                     KNOWN_ROM_COUNT, unclassed_text.c_str(), redumps, hacks, bad_dumps);
    }
}
