/*
 * Tallies the names of the run's table by the tags in them and emits the totals as one line.
 * Counting reads nothing but the table; printing adds the settings and the message. One name can
 * fall into several classes, so the totals need not add up to the number of entries.
 */
#include "romdata/table_stats.h"

#include <string>
#include <string_view>

#include "run/messages.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"

TableStats count_table_stats()
{
    TableStats stats;
    for (int i = 0; i < known_rom_count(); ++i) {
        std::string_view name = known_rom_name(i);
        auto has = [name](const char* piece) { return name.find(piece) != std::string_view::npos; };
        // The || adds at most 1 per name: "X [h1][t1]" counts once.
        stats.hacks += has("[h") || has("[t") || has("Hack)");
        stats.redumps += has("[!]");
        stats.bad_dumps += has("[b") || has("[o");
        stats.unclassed += has("ZZZ_");
    }
    return stats;
}

void print_table_stats(RunSettings& rs)
{
    // Counting reads every name of the table: not done for a line that would go nowhere.
    if (rs.opt_mess_export != 0 || (rs.opt_quiet && !rs.opt_logmsgs)) {
        return;
    }
    TableStats stats = count_table_stats();
    std::string unclassed_text = stats.unclassed > 0 ? format_text(" (%d unclassed)", stats.unclassed) : std::string();
    emit_message(rs, "\nStats: %d entries%s, %d redumps, %d hacks/trainers, %d bad/overdumps\n", known_rom_count(),
                 unclassed_text.c_str(), stats.redumps, stats.hacks, stats.bad_dumps);
}
