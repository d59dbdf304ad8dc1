// Images in gzip files, found by the member plan (member_plan.h): a gzip file always holds
// one image, whatever its inner name.
#include "run/messages.h"
#include "run/run_settings.h"
#include "scan/archive_members.h"
#include "scan/gz_member_source.h"
#include "scan/member_plan.h"
#include "reports/report_rows.h"

void process_gz_file(RunSettings& rs, const std::string& name, ListedSize listed_size)
{
    GzMemberSource members(name);
    switch (members.start_listing()) {
    case GzOpen::OK:
        run_member_plan(rs, name, members);
        return;
    case GzOpen::CANNOT_OPEN:
        report_unreadable(rs, name, listed_size.of(name), "cannot open");
        return;
    case GzOpen::NOT_GZIP:
        emit_message(rs, "%s is not a GZ file\n", name.c_str());
        report_unreadable(rs, name, listed_size.of(name), "not a GZ file");
        return;
    case GzOpen::TOO_LARGE:
        report_bad_size(rs, name, members.stated_size());
        return;
    }
}
