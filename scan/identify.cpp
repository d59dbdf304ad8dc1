#include "scan/identify.h"

#include <zlib.h>

#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "rename/rename_known_rom.h"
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

bool prepare_image_buffer(RunSettings& rs, uint32_t size, const std::string& name)
{
    if (!image_size_in_window(size)) {
        identify_image(rs, 0, size, name);
        return false;
    }
    ensure_rom_buffer(rs, size);
    if (!rs.rom_buffer.bytes) {
        report_unreadable(rs, name, size, "out of memory");
        return false;
    }
    return true;
}

void identify_image(RunSettings& rs, uint32_t crc, uint32_t size, const std::string& name)
{
    if (!image_size_in_window(size)) {
        emit_message(rs, "Unrecognized image size in %s\n", name.c_str());
        report_bad_size(rs, name, size);
        return;
    }
    if (!rs.rom_buffer.bytes) {
        report_unreadable(rs, name, size, "out of memory");
        return;
    }
    if (!rs.from_archive && (rs.opt_list || rs.opt_scan) && match_extension_list(".1.078", name)) {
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
    }
    // One lookup serves the rename step, the report and the scan listing.
    int entry = find_known_by_number(crc);

    rs.image_action = ImageAction{};
    if (rs.opt_rename || rs.opt_offload) {
        rename_known_rom(rs, entry, name);
    }
    report_identified_image(rs, name, size, crc, entry);
    if (!rs.opt_scan) {
        return;
    }
    if (rs.opt_scannew && !rs.opt_deep && entry >= 0) {
        return;
    }
    write_scan_line(rs, crc, name);
}
