// Images inside RAR archives: the same plan as for ZIP archives. List and scan runs look
// at every image member; rename runs move an archive that holds exactly one image member
// and no program member, named after that image. Extracted members always have their CRC
// computed from the data; with --verify every image member is extracted.
#include <algorithm>

#include "run/messages.h"
#include "run/output_files.h"
#include "run/run_settings.h"
#include "archive/rar/rar_member_pass.h"
#include "scan/archive_members.h"
#include "scan/archive_report.h"
#include "rename/extensions.h"
#include "scan/identify.h"
#include "scan/report_rows.h"

namespace {

// Directory entries and empty members are no images.
bool is_empty_member(const rar::RarEntry& entry) { return entry.unpacked_size == 0 || entry.crc == 0; }

// Appends "%s %s\n" with the message and the archive's name to "Zarn_RAR.txt" and shows
// the same line; when the log cannot be opened the line goes nowhere.
void log_rar_error(RunSettings& rs, const char* message, const std::string& name)
{
    platform::FileStream log = open_output_file(rs, "Zarn_RAR", "a");
    if (!log.is_open()) {
        return;
    }
    std::string line = format_text("%s %s\n", message, name.c_str());
    log.write_text(line);
    emit_message(rs, "%s", line.c_str());
}

// Extracts member `index` of the pass into the image buffer and identifies it. With
// `close_after` the archive is closed before the image goes on, since the rename step may
// move the archive itself.
void read_rar_member(RunSettings& rs, rar::RarMemberPass& pass, size_t index, const std::string& name,
                     bool close_after)
{
    const rar::RarEntry& entry = pass.entries()[index];
    uint32_t expected = entry.unpacked_size;
    if (!prepare_image_buffer(rs, expected, name)) {
        return;
    }
    rar::RarMemberBytes extraction;
    if (!pass.extract(index, IMAGE_SIZE_MAX, rs.rom_buffer.bytes.get(), expected, extraction)) {
        emit_message(rs, "Error reading %s ... skipping\n", name.c_str());
        std::string reason = "cannot unpack the member";
        if (extraction.status == rar::RarExtractStatus::NEWER_FORMAT) {
            emit_message(rs, "Cannot process RAR3 format for %s\n", entry.name.c_str());
            reason = "RAR 3 format";
        } else if (extraction.status == rar::RarExtractStatus::RAR15) {
            emit_message(rs, "Cannot process RAR 1.5 format for %s\n", entry.name.c_str());
            reason = "RAR 1.5 format";
        }
        report_unreadable(rs, name, expected, reason);
        return;
    }
    if (close_after) {
        pass.close();
    }
    if (extraction.produced != expected) {
        log_rar_error(rs, "unrar: error unpacking", name);
    }
    // Only the bytes the extraction produced are examined, and their count is the image's
    // size: a member cut short is judged by what it yielded, and a member whose name matches
    // an earlier, smaller one (extraction takes the first) never lends the rest of its size
    // to whatever the image buffer held before. The pass has put them in the image buffer.
    uint32_t produced = static_cast<uint32_t>(std::min<uint64_t>(extraction.produced, expected));
    identify_image(rs, rs.opt_scan ? 0 : verified_member_crc(rs, entry.crc), produced, name, RAR_MEMBER);
}

}  // namespace

void process_rar_archive(RunSettings& rs, const std::string& name, uint32_t size)
{
    int member_count = 0;
    bool program_seen = false;

    // One pass serves the listing and every member read: the archive is opened once, and a
    // solid chain is decoded once, up to the last member needed.
    rar::RarMemberPass pass;
    if (pass.start(name) == 0) {
        emit_message(rs, "%s is not a RAR file\n", name.c_str());
        report_unreadable(rs, name, size, "not a RAR file");
        return;
    }
    const std::vector<rar::RarEntry>& listing = pass.entries();
    for (size_t index = 0; index < listing.size(); ++index) {
        const rar::RarEntry& entry = listing[index];
        if (is_empty_member(entry)) {
            continue;
        }
        if (!rs.opt_offload && match_extension_list(".exe", entry.name)) {
            program_seen = true;
        }
        if (!match_extension_list(rs.extension_list, entry.name)) {
            continue;
        }
        rs.member_name = entry.name;
        if (rs.opt_list) {
            if (stored_crc_suffices(rs, entry.crc)) {
                identify_image(rs, entry.crc, entry.unpacked_size, name, RAR_MEMBER);
            } else {
                read_rar_member(rs, pass, index, name, false);
            }
        } else if (rs.opt_scan) {
            read_rar_member(rs, pass, index, name, false);
        }
        ++member_count;
    }
    rs.member_name.clear();
    if (!rs.opt_offload && (member_count > 1 || program_seen)) {
        report_skipped_archive(rs, member_count, name, program_seen);
        return;
    }
    if (rs.opt_list || rs.opt_scan) {
        return;
    }
    for (size_t index = 0; index < listing.size(); ++index) {
        const rar::RarEntry& entry = listing[index];
        if (is_empty_member(entry) || !match_extension_list(rs.extension_list, entry.name)) {
            continue;
        }
        rs.member_name = entry.name;
        if (stored_crc_suffices(rs, entry.crc)) {
            pass.close();
            identify_image(rs, entry.crc, entry.unpacked_size, name, RAR_MEMBER);
        } else {
            read_rar_member(rs, pass, index, name, true);
        }
        return;
    }
    if (!rs.opt_quiet) {
        emit_message(rs, "NO %s %s found in %s\n", "MSX1", "ROMS", name.c_str());
    }
}
