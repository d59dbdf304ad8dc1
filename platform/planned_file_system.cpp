// The planned back end of the file system: the dry-run overlay (dry_run.h). Portable: the
// platform's own rules come from native_file_system.h, the paths' from path_pieces.h.
#include "platform/planned_file_system.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "common/text.h"
#include "platform/dir_listing.h"
#include "platform/file_system.h"
#include "platform/native_file_system.h"
#include "platform/path_pieces.h"

namespace platform::planned {

namespace {

enum class Planned {
    GONE,       // moved away or removed: the name is not there
    FILE,       // a file was moved here; `source` is where its bytes really lie
    DIRECTORY,  // made by the run
};

struct PlannedEntry {
    Planned kind = Planned::GONE;
    std::string source;  // FILE only: the absolute path of the real file
};

// The order of the plan's paths. Windows names a file in any letter case (its file
// systems fold ASCII letters), so there the plan folds them too: a move to "X.ROM" meets
// a planned "x.rom" as the real move would meet the real one.
struct PathOrder {
    bool operator()(const std::string& a, const std::string& b) const
    {
#ifdef _WIN32
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) {
                                                return static_cast<unsigned char>(lowercase_ascii(x))
                                                     < static_cast<unsigned char>(lowercase_ascii(y));
                                            });
#else
        return a < b;
#endif
    }
};

// True when `path` starts with `prefix` as the plan compares paths.
bool starts_with_path(const std::string& path, const std::string& prefix)
{
    if (path.size() < prefix.size()) {
        return false;
    }
    PathOrder less;
    std::string head = path.substr(0, prefix.size());
    return !less(head, prefix) && !less(prefix, head);
}

struct Plan {
    bool active = false;
    std::map<std::string, PlannedEntry, PathOrder> entries;  // by absolute path
};

Plan& plan()
{
    static Plan the_plan;
    return the_plan;
}

// `path` as an absolute path with one separator between levels, "." levels dropped and
// ".." levels taken back: the key of the plan.
std::string absolute_path(const std::string& path)
{
    if (root_length(path) > 0) {
        return normalized_absolute(path);
    }
    std::string current;
    get_current_directory(current);
    return normalized_absolute(current + PATH_SEPARATOR + path);
}

// True when the file system cannot hold `name` as one level of a path. Windows refuses
// < > " | ? * and the control characters in a name (ERROR_INVALID_NAME), so a real move
// to such a name fails and the plan must fail it too. A colon is left to the real call,
// as the file systems answer it differently (wine's takes it; on NTFS it names a stream).
// POSIX takes every byte but the separator, which never reaches a level.
bool name_refused(const std::string& name)
{
#ifdef _WIN32
    return std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || std::strchr("<>\"|?*", c) != nullptr;
    });
#else
    static_cast<void>(name);
    return false;
#endif
}

const PlannedEntry* planned_at(const std::string& absolute)
{
    auto found = plan().entries.find(absolute);
    return found == plan().entries.end() ? nullptr : &found->second;
}

// Describes the planned state at `absolute`; `given` is the same name as the caller wrote
// it, used for the real look-up of a name the plan does not hold (so that long relative
// paths keep working). Answers false when nothing is there.
bool describe(const std::string& given, const std::string& absolute, DirEntry& entry)
{
    const PlannedEntry* planned = planned_at(absolute);
    if (planned == nullptr) {
        return native::stat_entry(given, entry);
    }
    switch (planned->kind) {
    case Planned::GONE:
        return false;
    case Planned::DIRECTORY:
        entry = DirEntry{};
        entry.name = last_level_of(absolute);
        entry.is_directory = true;
        entry.is_hidden = native::hidden_by_name(entry.name);
        return true;
    case Planned::FILE:
        if (!native::stat_entry(planned->source, entry)) {
            return false;
        }
        entry.name = last_level_of(absolute);
        entry.is_hidden = entry.is_hidden || native::hidden_by_name(entry.name);
        return true;
    }
    return false;
}

bool describe(const std::string& absolute, DirEntry& entry) { return describe(absolute, absolute, entry); }

// Whether the real file system lets names change in `dir`. A directory that exists only
// in the plan would be made in the nearest real one above it and allow what that allows.
MoveResult changes_allowed_in(std::string dir)
{
    while (planned_at(dir) != nullptr && planned_at(dir)->kind == Planned::DIRECTORY && dir.size() > root_length(dir)) {
        dir = parent_of(dir);
    }
    return native::may_change_entries_in(dir);
}

// True when the real file system found `to` only as another spelling of the file `from`
// itself (it folds letter case): no entry of exactly that name is listed beside it. The
// real move then renames the file.
bool is_own_other_spelling(const std::string& from, const std::string& to)
{
    if (!equal_ignoring_ascii_case(from, to) || planned_at(from) != nullptr || planned_at(to) != nullptr) {
        return false;
    }
    DirListingHandle listing = native::open_listing(parent_of(to));
    if (!listing) {
        return false;
    }
    std::string name = last_level_of(to);
    for (const DirEntry& entry : listed_entries(*listing)) {
        if (entry.name == name) {
            return false;
        }
    }
    return true;
}

MoveResult planned_move(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty()) {
        return MoveResult::OTHER;
    }
    std::string source = absolute_path(from);
    std::string target = absolute_path(to);
    if (name_refused(last_level_of(target))) {
        return MoveResult::OTHER;
    }
    DirEntry moved;
    if (!describe(from, source, moved) || moved.is_directory) {
        return MoveResult::OTHER;  // only files are moved by the program
    }
    if (source == target) {
        return MoveResult::MOVED;
    }
    DirEntry taken;
    if (describe(to, target, taken) && !is_own_other_spelling(source, target)) {
        return MoveResult::EXISTS;
    }
    DirEntry target_dir;
    if (!describe(parent_of(target), target_dir) || !target_dir.is_directory) {
        return MoveResult::OTHER;
    }
    MoveResult allowed = changes_allowed_in(parent_of(source));
    if (allowed == MoveResult::MOVED) {
        allowed = changes_allowed_in(parent_of(target));
    }
    if (allowed != MoveResult::MOVED) {
        return allowed;
    }
    const PlannedEntry* earlier = planned_at(source);
    std::string bytes_at = earlier != nullptr ? earlier->source : source;
    plan().entries[source] = PlannedEntry{Planned::GONE, {}};
    if (bytes_at == target) {
        plan().entries.erase(target);  // back where it really is
    } else {
        plan().entries[target] = PlannedEntry{Planned::FILE, bytes_at};
    }
    return MoveResult::MOVED;
}

bool planned_create_directory(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::string dir = absolute_path(path);
    if (name_refused(last_level_of(dir))) {
        return false;
    }
    DirEntry existing;
    if (describe(path, dir, existing)) {
        return existing.is_directory;
    }
    DirEntry parent;
    if (!describe(parent_of(dir), parent) || !parent.is_directory ||
        changes_allowed_in(parent_of(dir)) != MoveResult::MOVED) {
        return false;
    }
    plan().entries[dir] = PlannedEntry{Planned::DIRECTORY, {}};
    return true;
}

bool planned_remove_file(const std::string& path)
{
    std::string absolute = absolute_path(path);
    DirEntry existing;
    if (!describe(path, absolute, existing) || existing.is_directory) {
        return false;
    }
    plan().entries[absolute] = PlannedEntry{Planned::GONE, {}};
    return true;
}

// Puts `entry` before the first entry whose name is greater in byte order.
void insert_in_byte_order(std::vector<DirEntry>& entries, DirEntry entry)
{
    auto place = entries.begin();
    while (place != entries.end() && !(entry.name < place->name)) {
        ++place;
    }
    entries.insert(place, std::move(entry));
}

DirListingHandle planned_listing(const std::string& dir)
{
    std::string given = dir.empty() ? std::string(".") : dir;
    std::string absolute = absolute_path(given);
    DirEntry self;
    if (!describe(given, absolute, self) || !self.is_directory) {
        return nullptr;
    }
    DirListingHandle listing = native::open_listing(dir);
    std::vector<DirEntry> entries;
    if (listing) {
        entries = listed_entries(*listing);
    } else {
        const PlannedEntry* planned = planned_at(absolute);
        if (planned == nullptr || planned->kind != Planned::DIRECTORY) {
            return nullptr;
        }
        for (const char* own : {".", ".."}) {
            DirEntry entry;
            entry.name = own;
            entry.is_directory = true;
            entry.is_hidden = native::hidden_by_name(own);
            entries.push_back(entry);
        }
    }
    std::erase_if(entries, [&](const DirEntry& entry) { return planned_at(child_path(absolute, entry.name)) != nullptr; });
    std::string prefix = child_path(absolute, "");
    for (auto it = plan().entries.lower_bound(prefix); it != plan().entries.end(); ++it) {
        const std::string& path = it->first;
        if (!starts_with_path(path, prefix)) {
            break;
        }
        bool direct_child = path.find(PATH_SEPARATOR, prefix.size()) == std::string::npos;
        DirEntry entry;
        if (direct_child && it->second.kind != Planned::GONE && describe(path, entry)) {
            insert_in_byte_order(entries, std::move(entry));
        }
    }
    return listing_of(entries);
}

}  // namespace

void start()
{
    plan().entries.clear();
    plan().active = true;
}

#ifdef ZARN_TEST_SEAMS
void stop()
{
    plan().entries.clear();
    plan().active = false;
}
#endif

bool active() { return plan().active; }

bool source_for_reading(const std::string& path, std::string& source)
{
    const PlannedEntry* planned = planned_at(absolute_path(path));
    if (planned == nullptr) {
        source = path;
        return true;
    }
    if (planned->kind != Planned::FILE) {
        return false;
    }
    source = planned->source;
    return true;
}

DirListingHandle open_listing(const std::string& dir) { return planned_listing(dir); }

bool stat_entry(const std::string& path, DirEntry& entry)
{
    return !path.empty() && describe(path, absolute_path(path), entry);
}

MoveResult move_file(const std::string& from, const std::string& to) { return planned_move(from, to); }

bool create_directory(const std::string& path) { return planned_create_directory(path); }

bool remove_file(const std::string& path) { return planned_remove_file(path); }

}  // namespace platform::planned
