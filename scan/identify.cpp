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
#include "scan/image_header.h"
#include "scan/multipart.h"
#include "scan/report_rows.h"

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
static bool size_reported_outside_window(RunSettings& rs, uint32_t size, const std::string& name)
{
    if (image_size_in_window(size)) {
        return false;
    }
    emit_message(rs, "Unrecognized image size in %s\n", name.c_str());
    report_bad_size(rs, name, size);
    return true;
}

bool prepare_image_buffer(RunSettings& rs, uint32_t size, const std::string& name)
{
    if (size_reported_outside_window(rs, size, name)) {
        return false;
    }
    if (!ensure_rom_buffer(rs, size)) {
        emit_message(rs, "%s", NO_MEMORY_MESSAGE);
        report_unreadable(rs, name, size, "out of memory");
        return false;
    }
    return true;
}

// --verify: answers `entry` when the image's size and SHA-1 confirm it (or the entry can
// only be confirmed by its CRC), else -1 after the mismatch message. `verified` receives
// what the report tells of it.
static int confirm_match(RunSettings& rs, int entry, const uint8_t* image, uint32_t size, uint32_t crc,
                         const std::string& name, VerifiedMatch& verified)
{
    Confirmation confirmation = confirm_known_image(entry, image, size, verified.sha1);
    if (confirmation == Confirmation::DIFFERS) {
        const std::string& shown = rs.member_name.empty() ? name : rs.member_name;
        emit_message(rs, "%s: CRC-32 %08lx matches %s, but its size or SHA-1 differs\n", shown.c_str(),
                     static_cast<unsigned long>(crc), known_rom_name(entry));
        verified.mismatched_entry = entry;
        return -1;
    }
    verified.crc_only = confirmation == Confirmation::CRC_ONLY;
    return entry;
}

void identify_image(RunSettings& rs, uint32_t crc, uint32_t size, const std::string& name, const ImageOrigin& origin)
{
    if (size_reported_outside_window(rs, size, name)) {
        return;
    }
    if (!rs.rom_buffer.bytes) {
        report_unreadable(rs, name, size, "out of memory");
        return;
    }
    if (!origin.in_container() && (rs.opt_list || rs.opt_scan) && match_extension_list(".1.078", name)) {
        size = join_multipart_image(rs, name, size);
    }
    const uint8_t* image = rs.rom_buffer.bytes.get();
    if (crc == 0) {
        if (!check_image_header(image, size)) {
            emit_message(rs, "NOT in %s Format --> %s\n", SYSTEM_NAME, name.c_str());
            report_not_a_cartridge(rs, name, size, static_cast<uint32_t>(::crc32(0L, image, size)));
            return;
        }
        crc = static_cast<uint32_t>(::crc32(0L, image, size));
    } else if (rs.opt_verify || packs_images(rs)) {
        // Under --verify, and when the image is to be packed, the bytes are always here,
        // and an archive's word for its member's CRC is not taken: the member may not hold
        // what its directory says, and a packed archive must not carry a wrong name.
        crc = static_cast<uint32_t>(::crc32(0L, image, size));
    }
    // One lookup, by number, serves the rename step, the report and the scan listing.
    int entry = find_known_by_crc(rs, crc);
    VerifiedMatch verified;
    if (rs.opt_verify && entry >= 0) {
        entry = confirm_match(rs, entry, image, size, crc, name, verified);
    }

    rs.image_action = ImageAction{};
    rs.image_size = size;
    rs.image_known = entry >= 0;
    if (rs.opt_rename || rs.opt_offload) {
        rename_known_rom(rs, entry, name, origin);
    }
    report_identified_image(rs, name, size, crc, entry, verified);
    if (!rs.opt_scan) {
        return;
    }
    if (rs.opt_scannew && !rs.opt_deep && entry >= 0) {
        return;
    }
    write_scan_line(rs, crc, name);
}

// Whether every member the run identifies must be read (--verify, or packing).
static bool members_are_read(const RunSettings& rs) { return rs.opt_verify || packs_images(rs); }

bool stored_crc_suffices(const RunSettings& rs, uint32_t crc)
{
    return !members_are_read(rs) && find_known_by_crc(rs, crc) >= 0;
}

uint32_t verified_member_crc(const RunSettings& rs, uint32_t crc)
{
    return members_are_read(rs) && find_known_by_crc(rs, crc) >= 0 ? crc : 0;
}
