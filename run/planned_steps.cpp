/*
 * Tells the steps of a run: the note functions put their paths through start_relative_path, hand
 * the text to print_plan_line, and return the ImageAction for the report. They move nothing
 * themselves; only make_directory asks for a change on disk. The action comes back in every run,
 * the printed line in dry runs alone.
 */
#include "run/planned_steps.h"

#include <cstdio>

#include "platform/file_system.h"
#include "run/messages.h"
#include "run/pending_output.h"
#include "run/run_settings.h"

namespace {

constexpr char SEP = platform::PATH_SEPARATOR;

// A plan line always starts a console line of its own, so that a reader of the output
// finds every step at a line start (some messages leave their line open for the next).
void print_plan_line(RunSettings& rs, const std::string& line)
{
    if (!rs.opt_dry_run) {
        return;
    }
    // Lines still pending belong to an earlier image and must come first. Writing them can change
    // console_mid_line, so the flag is tested only afterwards.
    write_pending_output(rs);
    if (rs.console_mid_line) {
        std::fputs("\n", stdout);
        rs.console_mid_line = false;
    }
    std::fputs(line.c_str(), stdout);
}

}  // namespace

std::string start_relative_path(const RunSettings& rs, const std::string& path)
{
    if (platform::is_absolute_path(path)) {
        return path;
    }
    std::string inside = path;
    // The size test leaves a bare "./" whole. With '/' as separator and walk_dir "sub/",
    // "././a.rom" loses two prefixes and becomes "sub/a.rom".
    while (inside.size() > 2 && inside[0] == '.' && inside[1] == SEP) {
        inside.erase(0, 2);
    }
    return rs.walk_dir + inside;
}

ImageAction note_moved(RunSettings& rs, const std::string& from, const std::string& to)
{
    ImageAction action{ImageAction::MOVED, start_relative_path(rs, to), {}};
    print_plan_line(rs, "move " + start_relative_path(rs, from) + " -> " + action.path + "\n");
    return action;
}

ImageAction note_duplicate(RunSettings& rs, const std::string& from, const std::string& to)
{
    ImageAction action{ImageAction::DUPLICATE, start_relative_path(rs, to), {}};
    print_plan_line(rs, "dupe " + start_relative_path(rs, from) + " -> " + action.path + "\n");
    return action;
}

ImageAction note_packed(RunSettings& rs, const std::string& from, const std::string& to, bool repacked)
{
    ImageAction action{repacked ? ImageAction::REPACKED : ImageAction::PACKED, start_relative_path(rs, to), {}};
    print_plan_line(rs, "pack " + start_relative_path(rs, from) + " -> " + action.path + "\n");
    return action;
}

ImageAction note_kept(RunSettings& rs, const std::string& file, const std::string& reason)
{
    print_plan_line(rs, "keep " + start_relative_path(rs, file) + " (" + reason + ")\n");
    // The path stays empty, since a kept file has no target.
    return ImageAction{ImageAction::KEPT, {}, reason};
}

bool make_directory(RunSettings& rs, const std::string& path)
{
    platform::DirEntry existing;
    // Asked before the creation, since afterwards a new directory looks like an old one. A plain
    // file of that name does not count as existing.
    bool existed = platform::stat_entry(path, existing) && existing.is_directory;
    if (!platform::create_directory(path)) {
        emit_message(rs, "Error creating dir: '%s'\n", path.c_str());
        return false;
    }
    if (!existed) {
        print_plan_line(rs, "mkdir " + start_relative_path(rs, path) + "\n");
    }
    return true;
}
