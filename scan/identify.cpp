#include "scan/identify.h"

#include <zlib.h>

#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "rename/rename_known_rom.h"
#include "romdata/image_confirmation.h"
#include "romdata/known_rom_table.h"
#include "rename/extensions.h"
#include "scan/extension_filter.h"
#include "scan/image_header.h"
#include "scan/multipart.h"
#include "reports/report_rows.h"

void write_scan_line(RunSettings& rs, uint32_t crc, const std::string& name)
{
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

// --verify: answers `entry` when the image's size and SHA-1 confirm it (or the entry can
// only be confirmed by its CRC), else -1 after the mismatch message. `verified` receives
// what the report tells of it.
static int confirm_match(RunSettings& rs, int entry, const uint8_t* image, uint32_t size, uint32_t crc,
                         const std::string& name, const ImageOrigin& origin, VerifiedMatch& verified)
{
    Confirmation confirmation = confirm_known_image(entry, image, size, verified.sha1);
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
    VerifiedMatch verified;
    if (rs.opt_verify && entry >= 0) {
        entry = confirm_match(rs, entry, image, size, crc, name, origin, verified);
    }

    ImageAction action;
    if (rs.opt_rename || rs.opt_offload) {
        action = rename_known_rom(rs, entry, size, name, origin);
    }
    report_identified_image(rs, name, origin, size, crc, entry, action, verified);
    if (rs.opt_scan && !(rs.opt_scannew && !rs.opt_deep && entry >= 0)) {
        write_scan_line(rs, crc, name);
    }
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
