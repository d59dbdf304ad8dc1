/*
 * Collects the paths that the run's options call for, turns each into a file identity and compares
 * the identities pair by pair. The paths come from two sources: the placement rule for the
 * program's own files, and the user's text as given for the report and the fixdat. The check stops
 * at the first clash.
 */
#include "run/distinct_outputs.h"

#include "platform/file_identity.h"
#include "platform/file_system.h"
#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/run_settings.h"

std::vector<RunOutput> planned_outputs(const RunSettings& rs)
{
    std::vector<RunOutput> outputs;
    auto placed = [&](const char* what, const std::string& name) {
        outputs.push_back({what, output_file_path(rs, name)});
    };
    if (rs.opt_logmsgs) {
        placed("the messages log", system_file_name("Msgs"));
    }
    // Any one of these three options rules the walk out, and the list then holds at most the
    // messages log.
    bool walk = !rs.opt_audit && rs.opt_mess_export == 0 && !rs.opt_banner_only;
    if (!walk) {
        return outputs;
    }
    placed("the ZIP error log", "Zarn_ZIP");
    placed("the RAR error log", "Zarn_RAR");
    if (rs.opt_report) {
        // Pushed directly rather than through placed(), which could add ".txt" or another
        // directory to the user's path.
        outputs.push_back({"the report", rs.report_path});
    }
    if (rs.opt_scan) {
        placed("the scan listing", scan_file_name());
    }
    if (rs.opt_rename || rs.opt_list) {
        placed("the Miss list", system_file_name("Miss"));
        placed("the Have list", system_file_name("Have"));
        // Both duplicate lists carry the same label, so only the path tells them apart in the
        // clash message.
        placed("the duplicate list", system_file_name("DupesG"));
        placed("the duplicate list", system_file_name("DupesL"));
        if (!rs.opt_nodb) {
            placed("the database", database_file_name(rs.dat_file));
        }
        if (rs.opt_changes) {
            placed("the changes log", system_file_name("Log"));
        }
        if (rs.fixdat_file) {
            outputs.push_back({"the fixdat", *rs.fixdat_file});
        }
    }
    return outputs;
}

bool outputs_are_distinct(RunSettings& rs)
{
    // --report and --fixdat name their files from where the run started.
    if (!rs.start_dir.empty()) {
        // Must come before the identities are taken, as relative paths resolve against the current
        // directory. The change stays in force after the return.
        platform::set_current_directory(rs.start_dir);
    }
    std::vector<RunOutput> outputs = planned_outputs(rs);
    std::vector<platform::FileIdentity> identities;
    for (const RunOutput& output : outputs) {
        identities.push_back(platform::file_identity(output.path));
    }
    // Starting at 1 leaves an empty or one-entry list without comparisons. Three outputs are
    // compared as (0,1), (0,2), (1,2).
    for (size_t later = 1; later < outputs.size(); ++later) {
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (platform::same_file(identities[earlier], identities[later])) {
                emit_message(rs, "Cannot write both %s %s and %s %s: they are the same file\n",
                             outputs[earlier].what.c_str(), outputs[earlier].path.c_str(),
                             outputs[later].what.c_str(), outputs[later].path.c_str());
                return false;
            }
        }
    }
    return true;
}
