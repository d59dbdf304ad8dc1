#include "rename/rename_known_rom.h"

#include <string_view>

#include "run/messages.h"
#include "run/names.h"
#include "run/output_files.h"
#include "run/planned_steps.h"
#include "run/run_settings.h"
#include "config/pattern_dirs.h"
#include "config/pattern_match.h"
#include "platform/file_system.h"
#include "rename/name_shaping.h"
#include "common/text.h"
#include "romdata/known_rom_table.h"
#include "rename/extensions.h"
#include "rename/torrentzip_pack.h"
#include "run/image_origin.h"
#include "run/park_tag.h"

namespace {

constexpr char SEP = platform::PATH_SEPARATOR;

bool patterns_apply(const RunSettings& rs) { return rs.opt_dirs && rs.config_loaded; }

// The extension appended to a target: a lone dot (a name without an extension) gives
// none, so that no target ends in a dot.
std::string target_extension(const std::string& extension) { return extension == "." ? std::string() : extension; }

// The extension of the file, as the rename step uses it. A file already under its shaped
// target name without an extension (a first inplace run gave it that name, or the user
// did) has none, whatever dots the name holds ("1.0", "(v1.1)", the ".." of a force63 cut,
// the dots of sep.): otherwise every later run would read the text after the last of them
// as an extension and rename the file again. The parked form, the tag and that name, is
// read the same way in the second pass. Letter case is not compared, since a name that
// differs only in case is the same name where the file system folds case.
std::string file_extension(const RunSettings& rs, int entry, const std::string& file_name)
{
    std::string_view name = file_name;
    if (rs.second_pass && name.starts_with(PARK_TAG)) {
        name.remove_prefix(std::string_view(PARK_TAG).size());
    }
    if (lowercase_copy(name) == lowercase_copy(shape_target_name(rs, known_rom_name(entry)))) {
        return ".";
    }
    return find_extension(file_name);
}

// Once per run: the rename directory and, for dirs, the pattern directories. The flag is
// set first, so a failed preparation is not tried again.
bool prepare_rename_dirs(RunSettings& rs)
{
    if (rs.ren_dir_ready) {
        return true;
    }
    rs.ren_dir_ready = true;
    if (rs.opt_list) {
        return true;
    }
    if (!rs.opt_inplace && !ensure_directory(rs, ren_dir_name())) {
        return false;
    }
    if (!rs.opt_move && patterns_apply(rs)) {
        create_pattern_dirs(rs);
    }
    return true;
}

// The folder the mode puts images in: "MSX1Ren/", or "./" for inplace.
std::string mode_folder(const RunSettings& rs)
{
    return rs.opt_inplace ? std::string(".") + SEP : ren_dir_name() + SEP;
}

// Where a known image goes under its canonical name (not in move runs, which keep the
// file's own): the mode's folder with the matching pattern's directory (dirs), the name
// shaped as the run shapes names, and that pattern (-1 for none).
struct CanonicalPlace {
    std::string folder;
    std::string stem;
    int pattern;
};

CanonicalPlace canonical_place(const RunSettings& rs, int entry)
{
    CanonicalPlace place{mode_folder(rs), shape_target_name(rs, known_rom_name(entry)), -1};
    place.pattern = patterns_apply(rs) ? match_pattern(rs, known_rom_name(entry)) : -1;
    if (place.pattern >= 0) {
        place.folder += rs.patterns[place.pattern].directory;
    }
    return place;
}

// The extension a loose image takes: the matching pattern's where it names one, else its
// own in lower case.
std::string loose_image_extension(const RunSettings& rs, int entry, const std::string& file_name, int pattern)
{
    if (pattern >= 0 && !rs.patterns[pattern].extension.empty()) {
        return "." + rs.patterns[pattern].extension;
    }
    return target_extension(lowercase_copy(file_extension(rs, entry, file_name)));
}

std::string build_target(const RunSettings& rs, int entry, const std::string& file_name, const ImageOrigin& origin)
{
    if (rs.opt_move) {
        return mode_folder(rs) + file_name;
    }
    CanonicalPlace place = canonical_place(rs, entry);
    std::string extension = origin.in_container() ? origin.container_ext
                                                  : loose_image_extension(rs, entry, file_name, place.pattern);
    return place.folder + place.stem + extension;
}

// A clash that cannot be resolved by a second pass: the file goes to the duplicates
// directory under a free name. Answers false when that directory cannot be made.
bool set_aside_duplicate(RunSettings& rs, int entry, const std::string& target, const std::string& file_name,
                         ImageAction& action)
{
    emit_message(rs, "File %s already exists (Original: %s)\n", target.c_str(), file_name.c_str());
    if (!ensure_directory(rs, dupes_dir_name())) {
        action = note_kept(rs, file_name, "cannot create " + dupes_dir_name());
        return false;
    }
    std::string path = dupes_dir_name() + SEP;
    if (rs.opt_move) {
        path += file_name;
    } else {
        path += known_rom_name(entry);
        path += target_extension(file_extension(rs, entry, file_name));
    }
    action = move_to_free_name(rs, path, file_name);
    return true;
}

// Where a move onto `target` leaves the file as it is: inplace, under its own name.
bool is_own_place(const std::string& file_name, const std::string& target)
{
    return target == std::string(".") + SEP + file_name;
}

ImageAction note_cannot_move(RunSettings& rs, const std::string& file_name, const std::string& target)
{
    return note_kept(rs, file_name, "cannot move to " + start_relative_path(rs, target));
}

// A source that another program holds open is no clash: no duplicate, no numbered names.
// Said once; the image stays and still counts as present.
bool skipped_in_use(RunSettings& rs, platform::MoveResult moved, const std::string& file_name, ImageAction& action)
{
    if (moved != platform::MoveResult::IN_USE) {
        return false;
    }
    emit_message(rs, "%s is in use by another program, skipping\n", file_name.c_str());
    rs.write_failed = true;
    action = note_kept(rs, file_name, "in use by another program");
    return true;
}

// Where --torrentzip puts an image: the archive "<name>.zip" in the place the mode puts
// the file, and its one member "<name><the image's extension>", the name shaped as the run
// shapes names (move runs keep the file's own name without its extension).
struct PackedTarget {
    std::string archive;
    std::string member;
};

PackedTarget build_packed_target(const RunSettings& rs, int entry, const std::string& file_name,
                                 const ImageOrigin& origin)
{
    // The image's own name: the member's, or for a gzip file its name without ".gz".
    std::string image_name = origin.source == ImageSource::GZIP ? strip_extension(file_name)
                             : origin.in_container()              ? std::string(origin.member)
                                                                  : file_name;
    if (origin.in_container()) {
        size_t slash = image_name.find_last_of("/\\");
        if (slash != std::string::npos) {
            image_name.erase(0, slash + 1);
        }
    }
    if (rs.opt_move) {
        std::string stem = strip_extension(file_name);
        return PackedTarget{mode_folder(rs) + stem + ".zip", stem + target_extension(find_extension(image_name))};
    }
    CanonicalPlace place = canonical_place(rs, entry);
    std::string image_ext = origin.in_container() ? target_extension(lowercase_copy(find_extension(image_name)))
                                                  : loose_image_extension(rs, entry, file_name, place.pattern);
    return PackedTarget{place.folder + place.stem + ".zip", place.stem + image_ext};
}

// A ZIP that already holds the image in the form under the member name it would get is
// only renamed, never rewritten.
bool already_packed(const ImageOrigin& origin, const PackedTarget& packed)
{
    return origin.source == ImageSource::ZIP_MEMBER && origin.in_torrentzip_form && origin.member == packed.member;
}

// A clash at `target`: parked for the second pass (inplace), or set aside as a duplicate.
// `park_target` is the name the parked file takes behind the tag: the target in the file's
// own form, so that a parked image is still what its name says. Answers false when the
// step must end without counting.
bool resolve_clash(RunSettings& rs, int entry, const std::string& file_name, const std::string& target,
                   const std::string& park_target, platform::MoveResult moved, ImageAction& action)
{
    if (moved == platform::MoveResult::EXISTS && rs.opt_inplace && !rs.second_pass) {
        // Parked under a tagged name in the same directory; the second pass tries again.
        size_t first = park_target.find(SEP);
        std::string parking = std::string(".") + SEP + PARK_TAG + park_target.substr(first + 1);
        rs.needs_second_pass = true;
        platform::MoveResult parked = platform::move_file(file_name, parking);
        if (skipped_in_use(rs, parked, file_name, action)) {
            return true;
        }
        if (parked == platform::MoveResult::MOVED) {
            action = note_moved(rs, file_name, parking);
            action.note = "parked for the second pass";
            return true;
        }
        if (parked == platform::MoveResult::OTHER) {
            rs.write_failed = true;
            action = note_cannot_move(rs, file_name, parking);
            return true;
        }
    }
    return set_aside_duplicate(rs, entry, target, file_name, action);
}

// Packs the image as its TorrentZip archive (--torrentzip); answers false when the step
// must end without counting. A clash leaves the source as it is, and it is parked or set
// aside in its own form.
bool pack_to_target(RunSettings& rs, int entry, uint32_t size, const std::string& file_name,
                    const ImageOrigin& origin, const PackedTarget& packed, ImageAction& action)
{
    PackOutcome outcome =
        pack_as_torrentzip(rs, size, file_name, packed.archive, packed.member, origin.in_container(), action);
    if (outcome != PackOutcome::CLASH) {
        return true;
    }
    return resolve_clash(rs, entry, file_name, packed.archive, build_target(rs, entry, file_name, origin),
                         platform::MoveResult::EXISTS, action);
}

// Moves the file to its target; answers false when the step must end without counting.
bool move_to_target(RunSettings& rs, int entry, uint32_t size, const std::string& file_name,
                    const ImageOrigin& origin, ImageAction& action)
{
    std::string target = build_target(rs, entry, file_name, origin);
    if (packs_images(rs)) {
        PackedTarget packed = build_packed_target(rs, entry, file_name, origin);
        if (!already_packed(origin, packed)) {
            return pack_to_target(rs, entry, size, file_name, origin, packed, action);
        }
        target = packed.archive;
    }
    platform::MoveResult moved = platform::move_file(file_name, target);
    if (skipped_in_use(rs, moved, file_name, action)) {
        return true;
    }
    if (moved == platform::MoveResult::MOVED) {
        if (is_own_place(file_name, target)) {
            action = note_kept(rs, file_name, "already named");
        } else {
            action = note_moved(rs, file_name, target);
        }
        return true;
    }
    if (moved == platform::MoveResult::OTHER) {
        // A move that failed for another reason than a taken name or refused access (an
        // I/O error, a vanished source) is still counted, but the run has failed.
        rs.write_failed = true;
        action = note_cannot_move(rs, file_name, target);
        return true;
    }
    return resolve_clash(rs, entry, file_name, target, target, moved, action);
}

}  // namespace

int ensure_directory(RunSettings& rs, const std::string& path)
{
    if (make_directory(rs, path)) {
        return 1;
    }
    rs.write_failed = true;
    return 0;
}

bool next_numbered_name(ConsoleState& console, std::string& path)
{
    size_t n = path.size();
    if (n < 2) {
        // Too short to number; treat as used up.
        emit_message(console, "Out of temp filenames!\n");
        return false;
    }
    char& last = path[n - 1];
    char& second = path[n - 2];
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    if (last == '9' && second == '9') {
        emit_message(console, "Out of temp filenames!\n");
        return false;
    }
    char carry = is_digit(second) ? second : '0';
    if (is_digit(last)) {
        if (last == '9') {
            last = '0';
            ++carry;
        } else {
            ++last;
        }
    } else {
        last = '0';
    }
    if (carry != '0') {
        if (second == SEP) {
            // A one-character name has a single place to number; the carry would turn the
            // separator into a digit and put the file outside the duplicates directory.
            emit_message(console, "Out of temp filenames!\n");
            return false;
        }
        second = carry;
    }
    return true;
}

ImageAction move_to_free_name(RunSettings& rs, const std::string& target, const std::string& file_name)
{
    std::string path = target;
    for (;;) {
        platform::MoveResult moved = platform::move_file(file_name, path);
        if (moved == platform::MoveResult::MOVED) {
            return note_duplicate(rs, file_name, path);
        }
        ImageAction in_use;
        if (skipped_in_use(rs, moved, file_name, in_use)) {
            return in_use;
        }
        if (moved == platform::MoveResult::OTHER) {
            rs.write_failed = true;
            return note_cannot_move(rs, file_name, path);
        }
        if (!next_numbered_name(rs, path)) {
            // "Out of temp filenames!": the file stays where it was, not set aside.
            rs.write_failed = true;
            return note_kept(rs, file_name, "out of numbered names");
        }
    }
}

void log_name_change(RunSettings& rs, const std::string& file_name, const std::string& entry_name)
{
    if (!rs.opt_changes) {
        return;
    }
    std::string new_name = entry_name;
    if (rs.opt_sep) {
        apply_separator(rs, new_name);
    }
    std::string old_name = strip_extension(file_name);
    if (!rs.changes_log_all && old_name == new_name) {
        return;
    }
    std::string new_field = format_text("New: \"%s\"", new_name.c_str());
    std::string old_field = format_text("Old: \"%s\"", old_name.c_str());
    std::string line = rs.opt_changes_reversed ? old_field + "  " + new_field + "\n" : new_field + "  " + old_field + "\n";
    if (!rs.opt_quiet) {
        emit_message(rs, "%s", line.c_str());
    }
    platform::FileStream log = open_output_file(rs, system_file_name("Log"), "a");
    if (!log.is_open()) {
        rs.write_failed = true;
        return;
    }
    bool logged = log.write_text(line);
    rs.write_failed |= !log.close() || !logged;
}

ImageAction offload_file(RunSettings& rs, const std::string& file_name)
{
    std::string dir = platform::offload_directory();
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string target = dir + file_name;
        emit_message(rs, "Moving [%s] to [%s]\n", file_name.c_str(), target.c_str());
        platform::MoveResult moved = platform::move_file(file_name, target);
        if (moved == platform::MoveResult::MOVED) {
            return note_moved(rs, file_name, target);
        }
        ImageAction in_use;
        if (skipped_in_use(rs, moved, file_name, in_use)) {
            return in_use;  // another name would be refused as well
        }
        dir += '_';
    }
    rs.write_failed = true;
    return note_kept(rs, file_name, "no free name in the offload directory");
}

ImageAction rename_known_rom(RunSettings& rs, int entry, uint32_t size, const std::string& file_name,
                             const ImageOrigin& origin)
{
    if (rs.opt_offload) {
        return offload_file(rs, file_name);
    }
    if (entry < 0) {
        return ImageAction{};
    }
    if (!prepare_rename_dirs(rs)) {
        return note_kept(rs, file_name, "cannot create " + ren_dir_name());
    }
    log_name_change(rs, file_name, known_rom_name(entry));
    ImageAction action;
    if (!rs.opt_list && !move_to_target(rs, entry, size, file_name, origin, action)) {
        return action;
    }
    if (!rs.second_pass) {
        count_up(rs.have_count[entry]);
        count_up(rs.session_count[entry]);
    }
    return action;
}
