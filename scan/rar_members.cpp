// Images inside RAR archives, found by the member plan (member_plan.h).
#include "run/messages.h"
#include "run/run_settings.h"
#include "scan/archive_members.h"
#include "scan/member_plan.h"
#include "scan/rar_member_source.h"
#include "reports/report_rows.h"

// The archive must list before the plan may run on it. When it does not, the file gets a message
// and an unreadable row, and no member is looked at.
void process_rar_archive(RunSettings& rs, const std::string& name, ListedSize size)
{
    RarMemberSource members(rs, name);
    if (!members.start_listing()) {
        emit_message(rs, "%s is not a RAR file\n", name.c_str());
        report_unreadable(rs, name, size.of(name), "not a RAR file");
        return;
    }
    run_member_plan(rs, name, members);
}
