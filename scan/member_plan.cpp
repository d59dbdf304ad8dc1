#include "scan/member_plan.h"

#include "rename/extensions.h"
#include "run/messages.h"
#include "run/planned_steps.h"
#include "run/run_settings.h"
#include "scan/archive_report.h"
#include "scan/identify.h"
#include "scan/report_rows.h"

namespace {

bool is_image_member(const RunSettings& rs, const MemberSource& members, const ArchiveMember& member)
{
    return !members.rules.names_choose_images || match_extension_list(rs.extension_list, member.name);
}

// Reads `member` into the image buffer. Answers false when nothing is to be identified:
// the size lies outside the window or memory ran out (prepare_image_buffer has said so),
// or the read failed (reported here).
bool read_member(RunSettings& rs, MemberSource& members, const ArchiveMember& member, const std::string& name,
                 uint32_t& produced)
{
    if (!prepare_image_buffer(rs, member.size, name)) {
        return false;
    }
    MemberRead read = members.read(rs.rom_buffer.bytes.get());
    if (!read.ok) {
        emit_message(rs, "Error reading %s ... skipping\n", name.c_str());
        if (!read.detail_line.empty()) {
            emit_message(rs, "%s", read.detail_line.c_str());
        }
        report_unreadable(rs, name, member.size, read.reason);
        return false;
    }
    produced = read.produced;
    return true;
}

// The CRC handed to identify_image with a member that was read. `could_be_spared`: outside
// --verify the stored CRC would have spared this read had the table known it (list runs,
// and the second phase where the rules allow it); under --verify such a member still keeps
// the header test spared (verified_member_crc).
uint32_t crc_after_read(const RunSettings& rs, const MemberSource& members, const ArchiveMember& member,
                        bool could_be_spared)
{
    if (rs.opt_scan) {
        return 0;
    }
    if (members.rules.stored_crc_kept_after_read) {
        return member.stored_crc;
    }
    return could_be_spared ? verified_member_crc(rs, member.stored_crc) : 0;
}

void read_and_identify(RunSettings& rs, MemberSource& members, const ArchiveMember& member, const std::string& name)
{
    uint32_t produced = 0;
    if (read_member(rs, members, member, name, produced)) {
        identify_image(rs, crc_after_read(rs, members, member, true), produced, name, members.rules.origin);
    }
}

struct FirstPhaseCount {
    int member_count = 0;  // image members
    bool program_seen = false;
};

// --torrentzip in list and scan runs: the ZIP's form is judged once, while it is open.
// Answers whether the archive is to be named when it holds a known image.
bool judge_torrentzip_form(RunSettings& rs, const MemberSource& members, std::string& why)
{
    rs.torrentzip_verdict.clear();
    if (!rs.opt_torrentzip || !(rs.opt_list || rs.opt_scan) || members.rules.origin.source != ImageSource::ZIP_MEMBER) {
        return false;
    }
    bool in_form = members.in_torrentzip_form(&why);
    rs.torrentzip_verdict = in_form ? "yes" : "no: " + why;
    return !in_form;
}

FirstPhaseCount visit_every_member(RunSettings& rs, const std::string& name, MemberSource& members)
{
    FirstPhaseCount count;
    std::string why;
    bool name_if_known = judge_torrentzip_form(rs, members, why);
    while (const ArchiveMember* member = members.next()) {
        if (member->holds_no_image) {
            continue;
        }
        if (!rs.opt_offload && match_extension_list(".exe", member->name)) {
            count.program_seen = true;
        }
        if (!is_image_member(rs, members, *member)) {
            continue;
        }
        // An image whose bytes another member already has is not an image of its own, and
        // reading it again is what makes such archives cost minutes.
        if (member->overlaps_earlier_member) {
            emit_message(rs, "Overlapping member %s in %s ... skipping\n", member->name.c_str(), name.c_str());
            continue;
        }
        rs.member_name = member->name;
        if (rs.opt_list) {
            if (stored_crc_suffices(rs, member->stored_crc)) {
                identify_image(rs, member->stored_crc, member->size, name, members.rules.origin);
            } else {
                read_and_identify(rs, members, *member, name);
            }
        } else if (rs.opt_scan) {
            read_and_identify(rs, members, *member, name);
        }
        if (name_if_known && rs.image_known) {
            emit_message(rs, "%s is not in TorrentZip form (%s)\n", start_relative_path(rs, name).c_str(), why.c_str());
            name_if_known = false;  // one line for each archive
        }
        rs.image_known = false;
        ++count.member_count;
    }
    rs.member_name.clear();
    rs.torrentzip_verdict.clear();
    return count;
}

// The second phase: answers false when the archive holds no image member to rename by.
bool identify_single_image(RunSettings& rs, const std::string& name, MemberSource& members)
{
    if (!members.restart()) {
        return false;
    }
    while (const ArchiveMember* found = members.next()) {
        // The first phase has already said why an overlapping member is skipped.
        if (found->holds_no_image || !is_image_member(rs, members, *found) || found->overlaps_earlier_member) {
            continue;
        }
        rs.member_name = found->name;
        // A copy: closing the archive may end the adapter's record of the member.
        const ArchiveMember member = *found;
        bool could_be_spared = members.rules.stored_crc_names_renamed_image;
        if (could_be_spared && stored_crc_suffices(rs, member.stored_crc)) {
            members.close();
            identify_image(rs, member.stored_crc, member.size, name, members.rules.origin);
            return true;
        }
        uint32_t produced = 0;
        bool read = read_member(rs, members, member, name, produced);
        // Looked at while the archive is open: a ZIP already in the form is only renamed.
        rs.member_archive_torrentzip = packs_images(rs) && members.in_torrentzip_form();
        members.close();
        if (read) {
            identify_image(rs, crc_after_read(rs, members, member, could_be_spared), produced, name,
                           members.rules.origin);
        }
        rs.member_archive_torrentzip = false;
        return true;
    }
    members.close();
    return false;
}

}  // namespace

void run_member_plan(RunSettings& rs, const std::string& name, MemberSource& members)
{
    FirstPhaseCount count = visit_every_member(rs, name, members);
    // The archive stays open for the second phase, which goes over it again without a
    // second open.
    if (!rs.opt_offload && (count.member_count > 1 || count.program_seen)) {
        members.close();
        report_skipped_archive(rs, count.member_count, name, count.program_seen);
        return;
    }
    if (rs.opt_list || rs.opt_scan) {
        members.close();
        return;
    }
    if (identify_single_image(rs, name, members)) {
        return;
    }
    if (!rs.opt_quiet || members.rules.no_image_line_logged_under_quiet) {
        emit_message(rs, "NO %s %s found in %s\n", "MSX1", "ROMS", name.c_str());
    }
}
