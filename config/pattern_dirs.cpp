/*
 * Builds the rename directory tree from the pattern records, making parents before their children
 * and stopping at the first level that fails.
 */
#include "config/pattern_dirs.h"

#include "run/messages.h"
#include "run/names.h"
#include "run/planned_steps.h"
#include "run/run_settings.h"
#include "platform/file_system.h"

namespace {

// Compares whole stored texts, so 'Konami/' and 'Konami/Games/' count as different and the shared
// level is simply asked for twice.
bool seen_before(const PatternTable& patterns, size_t index)
{
    for (size_t i = 0; i < index; ++i) {
        if (patterns[i].directory == patterns[index].directory) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool create_pattern_dirs(RunSettings& rs)
{
    const std::string& ren_dir = ren_dir_name();
    if (!make_directory(rs, ren_dir)) {
        return false;
    }
    int announced = 0;
    for (size_t i = 0; i < rs.patterns.size(); ++i) {
        const std::string& directory = rs.patterns[i].directory;
        if (directory.empty() || seen_before(rs.patterns, i)) {
            continue;
        }
        if (!rs.opt_quiet) {
            ++announced;
            emit_message(rs, "Creating %-25s  %s", directory.c_str(), announced % 2 == 0 ? "\n" : "");
        }
        // Every level from the top down, each one up to (not including) its separator.
        for (size_t sep = directory.find(platform::PATH_SEPARATOR); sep != std::string::npos;
             sep = directory.find(platform::PATH_SEPARATOR, sep + 1)) {
            // 'Konami/Games/' has separators at 6 and 12, giving 'Konami' and 'Konami/Games'. Text
            // after the last separator would get no level, so this relies on the closing separator
            // that take_pattern_line stores.
            std::string level = format_text("%s%c%s", ren_dir.c_str(), platform::PATH_SEPARATOR,
                                            directory.substr(0, sep).c_str());
            if (!make_directory(rs, level)) {
                return false;
            }
        }
    }
    // An odd count, say 3, leaves the last console line open.
    if (announced % 2 != 0) {
        emit_message(rs, "\n");
    }
    return true;
}
