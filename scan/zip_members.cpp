// Images inside ZIP archives, found by the member plan (member_plan.h).
#include "run/messages.h"
#include "run/run_settings.h"
#include "scan/archive_members.h"
#include "scan/member_plan.h"
#include "reports/report_rows.h"
#include "scan/zip_member_source.h"

// When start_listing refuses the archive it has already passed on the reader's own failure; the
// message and the unreadable row here come on top of that, and the plan is not run.
void process_zip_archive(RunSettings& rs, const std::string& name, ListedSize size)
{
    ZipMemberSource members(rs, name);
    if (!members.start_listing()) {
        emit_message(rs, "%s is not a ZIP file\n", name.c_str());
        report_unreadable(rs, name, size.of(name), "not a ZIP file");
        return;
    }
    run_member_plan(rs, name, members);
}
