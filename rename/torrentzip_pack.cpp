#include "rename/torrentzip_pack.h"

#include <zlib.h>

#include <vector>

#include "archive/zip/torrentzip_check.h"
#include "archive/zip/torrentzip_writer.h"
#include "archive/zip/zip_reader.h"
#include "common/text.h"
#include "platform/file_system.h"
#include "platform/fresh_file.h"
#include "run/messages.h"
#include "run/planned_steps.h"
#include "run/run_settings.h"

namespace {

constexpr char SEP = platform::PATH_SEPARATOR;

struct Image {
    const uint8_t* bytes;
    uint32_t size;
    uint32_t crc;
};

// The archive just written, read back as a reader of it would: in the form, one member
// under `member_name` whose stated CRC-32 and size are the image's, and whose data
// inflates to exactly those.
bool reads_back_as(const std::string& path, const std::string& member_name, const Image& image)
{
    ZipFailure failure;
    std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
    if (!archive) {
        return false;
    }
    bool sound = false;
    if (is_torrentzip(*archive) && archive->entries_total == 1) {
        const ZipEntry* entry = next_zip_entry(*archive);
        if (entry && entry->name == member_name && entry->name_length == member_name.size() &&
            entry->crc == image.crc && entry->uncompressed_size == image.size) {
            std::vector<uint8_t> data(image.size);
            sound = read_zip_entry(*entry, *archive, data.data()) == 0 &&
                    static_cast<uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size()))) == image.crc;
        }
    }
    close_zip_archive(archive);
    return sound;
}

PackOutcome report_failure(RunSettings& rs, const std::string& file_name, const std::string& target,
                           const std::string& why)
{
    emit_message(rs, "Cannot pack %s as %s\n", file_name.c_str(), target.c_str());
    rs.write_failed = true;
    note_kept(rs, file_name, "cannot pack: " + why);
    return PackOutcome::FAILED;
}

// Removes the source once its archive has its name. A source that cannot be removed is
// still there: the image is then held twice, which is reported, but nothing is lost.
void remove_source(RunSettings& rs, const std::string& file_name)
{
    if (!platform::remove_file(file_name)) {
        emit_message(rs, "Cannot remove %s\n", file_name.c_str());
        rs.write_failed = true;
    }
}

// Whether `target` names the source (inplace: "./" and the file's own name, letter case
// aside, since a case-folding file system takes both for one name).
bool names_the_source(const std::string& file_name, const std::string& target)
{
    return equal_ignoring_ascii_case(target, std::string(".") + SEP + file_name);
}

// An inplace repack of a ZIP under its own name: the checked archive takes the source's
// place in one step (replace_file: whoever looks finds the old archive or the new one,
// each holding the image), and then, where only letter case differs, the name the run
// shapes by a move that never replaces.
PackOutcome repack_in_place(RunSettings& rs, const std::string& file_name, const std::string& target,
                            const std::string& fresh)
{
    if (!platform::replace_file(fresh, file_name)) {
        platform::remove_file(fresh);
        return report_failure(rs, file_name, target, "cannot put the archive in its place");
    }
    std::string own_path = std::string(".") + SEP + file_name;
    if (target != own_path && platform::move_file(file_name, target) != platform::MoveResult::MOVED) {
        // Repacked, but under the old spelling of its name.
        rs.write_failed = true;
        note_kept(rs, file_name, "repacked; cannot move to " + start_relative_path(rs, target));
        return PackOutcome::PACKED;
    }
    note_packed(rs, file_name, target, true);
    return PackOutcome::PACKED;
}

PackOutcome plan_pack(RunSettings& rs, const std::string& file_name, const std::string& target, bool repack)
{
    platform::MoveResult planned = platform::move_file(file_name, target);
    if (planned == platform::MoveResult::MOVED) {
        note_packed(rs, file_name, target, repack);
        return PackOutcome::PACKED;
    }
    if (planned == platform::MoveResult::OTHER) {
        return report_failure(rs, file_name, target, "cannot write there");
    }
    return PackOutcome::CLASH;
}

}  // namespace

PackOutcome pack_as_torrentzip(RunSettings& rs, const std::string& file_name, const std::string& target,
                               const std::string& member_name, bool repack)
{
    if (rs.opt_dry_run) {
        return plan_pack(rs, file_name, target, repack);
    }
    bool own_name = names_the_source(file_name, target);
    platform::DirEntry existing;
    if (!own_name && platform::stat_entry(target, existing)) {
        return PackOutcome::CLASH;  // spares the deflate; the final move still never replaces
    }
    Image image{rs.rom_buffer.bytes.get(), rs.image_size, 0};
    image.crc = static_cast<uint32_t>(crc32(0L, image.bytes, image.size));
    std::vector<uint8_t> archive;
    if (!build_torrentzip(member_name, image.bytes, image.size, archive)) {
        return report_failure(rs, file_name, target, "cannot build the archive");
    }
    std::string fresh;
    if (!platform::write_fresh_file_beside(target, archive.data(), archive.size(), fresh)) {
        return report_failure(rs, file_name, target, "cannot write the archive");
    }
    if (!reads_back_as(fresh, member_name, image)) {
        platform::remove_file(fresh);
        return report_failure(rs, file_name, target, "the archive did not read back");
    }
    if (own_name) {
        return repack_in_place(rs, file_name, target, fresh);
    }
    platform::MoveResult moved = platform::move_file(fresh, target);
    if (moved != platform::MoveResult::MOVED) {
        platform::remove_file(fresh);
        if (moved == platform::MoveResult::OTHER) {
            return report_failure(rs, file_name, target, "cannot name the archive");
        }
        return PackOutcome::CLASH;
    }
    remove_source(rs, file_name);
    note_packed(rs, file_name, target, repack);
    return PackOutcome::PACKED;
}
