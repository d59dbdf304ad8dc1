// Images inside ZIP archives.
//
// List and scan runs look at every image member. Rename, move and in-place runs move the
// archive itself, named after its image, so they touch only an archive with exactly one
// image member and no program member. A member whose stored CRC the table knows is
// identified from the directory alone in list and rename runs, without being inflated,
// unless the run verifies (--verify): then every image member is read and hashed.
// An image member whose bytes meet an earlier member's is skipped in every run, so an
// archive that points many entries at one member costs one member.
#include <memory>

#include "run/messages.h"
#include "run/run_settings.h"
#include "archive/zip/zip_reader.h"
#include "scan/archive_members.h"
#include "scan/archive_report.h"
#include "rename/extensions.h"
#include "scan/identify.h"
#include "scan/report_rows.h"

namespace {

using ArchiveHandle = std::unique_ptr<ZipArchive>;

// Directory entries and empty members are no images; nor is an entry whose name text is
// empty because it starts with a zero byte.
bool is_empty_member(const ZipEntry& entry) { return entry.name.empty() || entry.crc == 0; }

// The next entry, with the reader's failure (if any) reported.
const ZipEntry* next_entry_reported(RunSettings& rs, ZipArchive& archive, const std::string& name)
{
    const ZipEntry* entry = next_zip_entry(archive);
    if (entry == nullptr) {
        report_zip_failure(rs, name, archive.failure);
    }
    return entry;
}

ArchiveHandle open_reported(RunSettings& rs, const std::string& name)
{
    ZipFailure failure;
    ArchiveHandle archive = open_zip_archive(name, failure);
    if (!archive) {
        report_zip_failure(rs, name, failure);
    }
    return archive;
}

}  // namespace

// Reads one member into the image buffer and identifies it. With `close_after`, the
// archive is closed (and the handle cleared) once the member was read.
static void read_zip_member(RunSettings& rs, const ZipEntry& entry, const std::string& name, ArchiveHandle& archive,
                            bool close_after)
{
    uint32_t size = entry.uncompressed_size;
    uint32_t stored_crc = entry.crc;
    if (!prepare_image_buffer(rs, size, name)) {
        return;
    }
    if (read_zip_entry(entry, *archive, rs.rom_buffer.bytes.get()) != 0) {
        report_zip_failure(rs, name, archive->failure);
        emit_message(rs, "Error reading %s ... skipping\n", name.c_str());
        report_unreadable(rs, name, size, archive->failure.is_reported() ? archive->failure.short_message : "cannot read the member");
        return;
    }
    if (close_after) {
        close_zip_archive(archive);
    }
    identify_image(rs, !rs.opt_scan ? stored_crc : 0, size, name, ZIP_MEMBER);
}

// Rename, move and in-place runs: the archive's one image member decides its new name.
// The first pass left the archive open; this pass goes over its directory again.
static void rename_single_member_archive(RunSettings& rs, const std::string& name, ArchiveHandle& archive)
{
    rewind_zip_entries(*archive);
    while (const ZipEntry* entry = next_entry_reported(rs, *archive, name)) {
        // The first phase has already said why an overlapping member is skipped.
        if (is_empty_member(*entry) || !match_extension_list(rs.extension_list, entry->name) ||
            entry->overlaps_earlier_member) {
            continue;
        }
        rs.member_name = entry->name;
        if (stored_crc_suffices(rs, entry->crc)) {
            uint32_t crc = entry->crc;
            uint32_t size = entry->uncompressed_size;
            close_zip_archive(archive);
            identify_image(rs, crc, size, name, ZIP_MEMBER);
        } else {
            read_zip_member(rs, *entry, name, archive, true);
        }
        return;
    }
    close_zip_archive(archive);
    emit_message(rs, "NO %s %s found in %s\n", "MSX1", "ROMS", name.c_str());
}

void process_zip_archive(RunSettings& rs, const std::string& name, uint32_t size)
{
    int member_count = 0;
    bool program_seen = false;

    ArchiveHandle archive = open_reported(rs, name);
    if (!archive) {
        emit_message(rs, "%s is not a ZIP file\n", name.c_str());
        report_unreadable(rs, name, size, "not a ZIP file");
        return;
    }
    while (const ZipEntry* entry = next_entry_reported(rs, *archive, name)) {
        if (is_empty_member(*entry)) {
            continue;
        }
        if (!rs.opt_offload && match_extension_list(".exe", entry->name)) {
            program_seen = true;
        }
        if (!match_extension_list(rs.extension_list, entry->name)) {
            continue;
        }
        // An image whose bytes another member already has is not an image of its own, and
        // inflating it again is what makes such archives cost minutes.
        if (entry->overlaps_earlier_member) {
            emit_message(rs, "Overlapping member %s in %s ... skipping\n", entry->name.c_str(), name.c_str());
            continue;
        }
        rs.member_name = entry->name;
        if (rs.opt_list) {
            if (stored_crc_suffices(rs, entry->crc)) {
                identify_image(rs, entry->crc, entry->uncompressed_size, name, ZIP_MEMBER);
            } else {
                read_zip_member(rs, *entry, name, archive, false);
            }
        } else if (rs.opt_scan) {
            read_zip_member(rs, *entry, name, archive, false);
        }
        ++member_count;
    }
    rs.member_name.clear();

    if (!rs.opt_offload && (member_count > 1 || program_seen)) {
        close_zip_archive(archive);
        report_skipped_archive(rs, member_count, name, program_seen);
        return;
    }
    if (rs.opt_list || rs.opt_scan) {
        return;
    }
    // Kept open for the second pass: one open per archive per run.
    rename_single_member_archive(rs, name, archive);
}
