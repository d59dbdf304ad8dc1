#include "scan/identify.h"

#include <memory>
#include <zlib.h>

#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/pending_output.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "rename/rename_known_rom.h"
#include "romdata/image_confirmation.h"
#include "romdata/known_rom_table.h"
#include "romdata/sha1.h"
#include "rename/extensions.h"
#include "scan/extension_filter.h"
#include "scan/image_header.h"
#include "scan/multipart.h"
#include "reports/report_rows.h"

void write_scan_line(RunSettings& rs, uint32_t crc, const std::string& name)
{
    write_pending_output(rs);
    if (!rs.scan_listing.is_open()) {
        rs.scan_listing = open_output_file(rs, scan_file_name(), "a");
        if (!rs.scan_listing.is_open()) {
            rs.write_failed = true;
            return;
        }
    }
    std::string line = format_text("\"%08lx %s\",\n", static_cast<unsigned long>(crc), strip_extension(name).c_str());
    rs.write_failed |= !rs.scan_listing.write_text(line);
    emit_message(rs, "%s", line.c_str());
}

// Reports a size outside the image window; answers whether it was outside.
static bool size_reported_outside_window(RunSettings& rs, uint32_t size, const std::string& name,
                                         std::string_view member)
{
    if (image_size_in_window(size)) {
        return false;
    }
    emit_message(rs, "Unrecognized image size in %s\n", name.c_str());
    report_bad_size(rs, name, size, member);
    return true;
}

bool prepare_image_buffer(RunSettings& rs, uint32_t size, const std::string& name, std::string_view member)
{
    if (size_reported_outside_window(rs, size, name, member)) {
        return false;
    }
    if (!ensure_rom_buffer(rs, size)) {
        emit_message(rs, "%s", NO_MEMORY_MESSAGE);
        report_unreadable(rs, name, size, "out of memory", member);
        return false;
    }
    return true;
}

// --verify: answers `entry` when `confirmation` confirms it, else -1 after the mismatch
// message; `verified` receives what the report tells of it.
static int settle_confirmation(RunSettings& rs, int entry, Confirmation confirmation, uint32_t crc,
                               const std::string& name, const ImageOrigin& origin, VerifiedMatch& verified)
{
    if (confirmation == Confirmation::DIFFERS) {
        const std::string shown = origin.member.empty() ? name : std::string(origin.member);
        emit_message(rs, "%s: CRC-32 %08lx matches %s, but its size or SHA-1 differs\n", shown.c_str(),
                     static_cast<unsigned long>(crc), known_rom_name(entry));
        verified.mismatched_entry = entry;
        return -1;
    }
    verified.crc_only = confirmation == Confirmation::CRC_ONLY;
    return entry;
}

// The steps of an image once its entry is settled: the rename step, the report row and the
// scan line.
static void finish_identification(RunSettings& rs, int entry, uint32_t size, uint32_t crc, const std::string& name,
                                  const ImageOrigin& origin, const VerifiedMatch& verified)
{
    ImageAction action;
    if (rs.opt_rename || rs.opt_offload) {
        action = rename_known_rom(rs, entry, size, name, origin);
    }
    report_identified_image(rs, name, origin, size, crc, entry, action, verified);
    if (rs.opt_scan && !(rs.opt_scannew && !rs.opt_deep && entry >= 0)) {
        write_scan_line(rs, crc, name);
    }
}

// Whether an image's confirmation may wait for its digest while the walk reads on: in runs
// that change no file (list and scan), where what the walk does next never depends on what
// became of the image, and not with --torrentzip, whose naming line needs the answer at once.
static bool confirmation_may_wait(const RunSettings& rs)
{
    bool changes_files = rs.opt_offload || rs.opt_move || rs.opt_inplace || (rs.opt_rename && !rs.opt_list);
    return (rs.opt_list || rs.opt_scan) && !changes_files && !rs.opt_torrentzip;
}

// Hands the image's SHA-1 to the second thread and leaves the rest of its steps pending
// (run/pending_output.h): the walk reads the next image while the digest is made, and
// whatever it writes first writes this image's lines. Answers false, with nothing started,
// when the image cannot be set aside.
static bool confirm_later(RunSettings& rs, int entry, uint32_t size, uint32_t crc, const std::string& name,
                          const ImageOrigin& origin)
{
    if (!set_image_aside(rs)) {
        return false;
    }
    auto sha1 = std::make_shared<std::string>();
    rs.digest_job.start([image = rs.waiting_image.bytes.get(), size, sha1] { *sha1 = sha1_hex_of(image, size); });
    // The origin's texts view the archive reader's record, which the walk will have moved
    // past: the pending steps keep copies and view those.
    rs.pending_output = [&rs, entry, size, crc, name, origin, member = std::string(origin.member),
                         verdict = std::string(origin.torrentzip_verdict), sha1] {
        rs.digest_job.wait();
        ImageOrigin kept = origin;
        kept.member = member;
        kept.torrentzip_verdict = verdict;
        VerifiedMatch verified;
        verified.sha1 = *sha1;
        int settled = settle_confirmation(rs, entry, confirm_by_sha1(entry, *sha1), crc, name, kept, verified);
        finish_identification(rs, settled, size, crc, name, kept, verified);
    };
    return true;
}

StoredCrc look_up_stored_crc(const TableCounters& counters, uint32_t crc)
{
    return StoredCrc{crc, find_known_by_crc(counters, crc), true};
}

int identify_image(RunSettings& rs, const StoredCrc& stored, uint32_t size, const std::string& name,
                   const ImageOrigin& origin)
{
    if (size_reported_outside_window(rs, size, name, origin.member)) {
        return -1;
    }
    if (!rs.rom_buffer.bytes) {
        report_unreadable(rs, name, size, "out of memory", origin.member);
        return -1;
    }
    uint32_t crc = stored.crc;
    if (!origin.in_container() && (rs.opt_list || rs.opt_scan) && match_extension_list(".1.078", name)) {
        size = join_multipart_image(rs, name, size);
    }
    const uint8_t* image = rs.rom_buffer.bytes.get();
    if (crc == 0) {
        if (!check_image_header(image, size)) {
            emit_message(rs, "NOT in %s Format --> %s\n", SYSTEM_NAME, name.c_str());
            report_not_a_cartridge(rs, name, origin, size, static_cast<uint32_t>(::crc32(0L, image, size)));
            return -1;
        }
        crc = static_cast<uint32_t>(::crc32(0L, image, size));
    } else if (rs.opt_verify || packs_images(rs)) {
        // Under --verify, and when the image is to be packed, the bytes are always here,
        // and an archive's word for its member's CRC is not taken: the member may not hold
        // what its directory says, and a packed archive must not carry a wrong name.
        crc = static_cast<uint32_t>(::crc32(0L, image, size));
    }
    // One lookup, by number, serves the rename step, the report and the scan listing; the
    // one made with the stored CRC serves when the image's CRC is that one.
    int entry = stored.looked_up && crc == stored.crc ? stored.entry : find_known_by_crc(rs, crc);
    // The image before this one, whose digest may still be under way, comes first.
    write_pending_output(rs);
    VerifiedMatch verified;
    if (rs.opt_verify && entry >= 0) {
        if (confirmation_needs_sha1(entry, size) && confirmation_may_wait(rs) &&
            confirm_later(rs, entry, size, crc, name, origin)) {
            return entry;
        }
        Confirmation confirmation = confirm_known_image(entry, image, size, verified.sha1);
        entry = settle_confirmation(rs, entry, confirmation, crc, name, origin, verified);
    }
    finish_identification(rs, entry, size, crc, name, origin, verified);
    return entry;
}

// Whether every member the run identifies must be read (--verify, or packing).
static bool members_are_read(const RunSettings& rs) { return rs.opt_verify || packs_images(rs); }

bool stored_crc_suffices(const RunSettings& rs, const StoredCrc& stored)
{
    return !members_are_read(rs) && stored.entry >= 0;
}

StoredCrc verified_member_crc(const RunSettings& rs, const StoredCrc& stored)
{
    return members_are_read(rs) && stored.entry >= 0 ? stored : StoredCrc{};
}
