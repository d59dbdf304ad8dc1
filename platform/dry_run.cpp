// The dry-run overlay, and the public operations of file_system.h that hand over to it or
// to the platform's own calls. Portable: the platform's own rules come from
// native_file_system.h.
#include "platform/dry_run.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "common/text.h"
#include "platform/dir_listing.h"
#include "platform/file_system.h"
#include "platform/native_file_system.h"

namespace platform {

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

bool is_separator(char c)
{
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// The length of the root of an absolute path ("/", "C:\", the "\\" of a network path),
// 0 for a relative path.
size_t root_length(const std::string& path)
{
#ifdef _WIN32
    if (path.size() >= 3 && path[1] == ':' && is_separator(path[2])) {
        return 3;
    }
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        return 2;
    }
#endif
    return !path.empty() && is_separator(path[0]) ? 1 : 0;
}

// `path` as an absolute path with one separator between levels, "." levels dropped and
// ".." levels taken back: the key of the plan.
std::string absolute_path(const std::string& path)
{
    std::string full = path;
    if (root_length(path) == 0) {
        std::string current;
        get_current_directory(current);
        full = current + PATH_SEPARATOR + path;
    }
    size_t root = root_length(full);
    std::vector<std::string> levels;
    size_t start = root;
    while (start <= full.size()) {
        size_t end = start;
        while (end < full.size() && !is_separator(full[end])) {
            ++end;
        }
        std::string level = full.substr(start, end - start);
        if (level == "..") {
            if (!levels.empty()) {
                levels.pop_back();
            }
        } else if (!level.empty() && level != ".") {
            levels.push_back(level);
        }
        start = end + 1;
    }
    std::string result = full.substr(0, root);
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i > 0) {
            result += PATH_SEPARATOR;
        }
        result += levels[i];
    }
    return result;
}

// The directory holding an absolute path (the root holds itself).
std::string parent_of(const std::string& absolute)
{
    size_t root = root_length(absolute);
    size_t cut = absolute.size();
    while (cut > root && !is_separator(absolute[cut - 1])) {
        --cut;
    }
    return absolute.substr(0, cut > root ? cut - 1 : root);
}

// The last level of an absolute path (the root names itself).
std::string last_level_of(const std::string& absolute)
{
    std::string parent = parent_of(absolute);
    if (parent.size() == absolute.size()) {
        return absolute;
    }
    return absolute.substr(parent.size() > root_length(parent) ? parent.size() + 1 : parent.size());
}

std::string child_path(const std::string& dir, const std::string& name)
{
    return dir.size() > root_length(dir) ? dir + PATH_SEPARATOR + name : dir + name;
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

bool is_absolute_path(const std::string& path) { return root_length(path) > 0; }

void start_dry_run()
{
    plan().entries.clear();
    plan().active = true;
}

void stop_dry_run()
{
    plan().entries.clear();
    plan().active = false;
}

bool dry_run_active() { return plan().active; }

bool dry_run_source_for_reading(const std::string& path, std::string& source)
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

bool stream_mode_writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

DirListingHandle open_listing(const std::string& dir)
{
    return plan().active ? planned_listing(dir) : native::open_listing(dir);
}

DirListingHandle open_walk_listing() { return plan().active ? planned_listing(".") : native::open_walk_listing(); }

bool stat_entry(const std::string& path, DirEntry& entry)
{
    if (!plan().active) {
        return native::stat_entry(path, entry);
    }
    return !path.empty() && describe(path, absolute_path(path), entry);
}

MoveResult move_file(const std::string& from, const std::string& to)
{
    return plan().active ? planned_move(from, to) : native::move_file(from, to);
}

bool create_directory(const std::string& path)
{
    return plan().active ? planned_create_directory(path) : native::create_directory(path);
}

bool remove_file(const std::string& path)
{
    return plan().active ? planned_remove_file(path) : native::remove_file(path);
}

// A dry run's writes all go to the null device: the replacement that ends one is a write
// too, and changes nothing.
bool replace_file(const std::string& from, const std::string& to)
{
    return plan().active || native::replace_file(from, to);
}

}  // namespace platform
