#include "rename/interrupted_runs.h"

#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/move_journal.h"
#include "platform/temporary_names.h"
#include "run/messages.h"
#include "run/names.h"
#include "run/program_dir.h"
#include "run/run_locks.h"
#include "run/run_settings.h"

namespace {

using platform::RecordedBytes;

std::string in_folder(const std::string& dir, const std::string& name)
{
    if (dir.empty()) {
        return name;
    }
    return dir.back() == platform::PATH_SEPARATOR ? dir + name : dir + platform::PATH_SEPARATOR + name;
}

void remove_or_say(RunSettings& rs, const std::string& path)
{
    if (!platform::remove_file(path)) {
        emit_message(rs, "Cannot remove %s\n", path.c_str());
        rs.write_failed = true;
    }
}

void finish_move(RunSettings& rs, const platform::PendingMove& move)
{
    RecordedBytes source = platform::compare_with_record(move.source, move, "");
    RecordedBytes target = platform::compare_with_record(
        move.target, move, source == RecordedBytes::EQUAL ? move.source : std::string());
    if (target == RecordedBytes::EQUAL && source == RecordedBytes::EQUAL) {
        emit_message(rs, "Finished an interrupted move: %s is whole, so %s goes\n", move.target.c_str(),
                     move.source.c_str());
        remove_or_say(rs, move.source);
    } else if (source == RecordedBytes::EQUAL && target == RecordedBytes::PREFIX) {
        emit_message(rs, "Undid an interrupted move: the incomplete copy %s goes, %s stays\n", move.target.c_str(),
                     move.source.c_str());
        remove_or_say(rs, move.target);
    } else if ((source == RecordedBytes::EQUAL && target == RecordedBytes::MISSING)
               || (source == RecordedBytes::MISSING && target == RecordedBytes::EQUAL)) {
        // One whole file where one belongs: the kill came before the copy or after the end.
    } else {
        emit_message(rs, "An interrupted move of %s to %s is left as it is: they changed since\n",
                     move.source.c_str(), move.target.c_str());
    }
}

// Answers false when the journal is there and cannot be read: it is then kept as it is.
bool finish_journal(RunSettings& rs, const std::string& journal)
{
    std::vector<platform::PendingMove> moves;
    platform::JournalState state = platform::read_move_journal(journal, moves);
    if (state == platform::JournalState::NONE) {
        return true;
    }
    if (state == platform::JournalState::DAMAGED) {
        emit_message(rs, "Cannot read the journal of moves %s; it is left as it is\n", journal.c_str());
        return false;
    }
    for (const platform::PendingMove& move : moves) {
        finish_move(rs, move);
    }
    remove_or_say(rs, journal);
    return true;
}

// The state files a run rewrites in the top folder: the Have list and the journal.
bool rewritten_in_top_folder(const std::string& name)
{
    return name == system_file_name("Have") + ".txt" || name == program_name() + ".moves";
}

// The databases, one per table ("ZarnMSX1.db", "ZarnMSX1-<stem>.db").
bool rewritten_in_state_folder(const std::string& name)
{
    return name.starts_with(program_name()) && name.ends_with(".db");
}

enum class Place {
    TOP,          // the collection's top folder
    STATE,        // the state folder
    RENAME_DIRS,  // "MSX1Ren" and its pattern folders
};

// What a killed run left in `dir`: new state files, packed archives half written beside
// their targets, and (top folder) files stepped aside.
void clear_left_files(RunSettings& rs, const std::string& dir, Place place)
{
    bool top = place == Place::TOP;
    for (const std::string& name : platform::temporary_names_in(dir)) {
        std::string original;
        if (platform::is_packing_name(name)) {
            if (place != Place::STATE) {
                platform::remove_file(in_folder(dir, name));
            }
        } else if (platform::is_replacement_name(name, original)) {
            if (place == Place::RENAME_DIRS) {
                continue;
            }
            if (top ? rewritten_in_top_folder(original) : rewritten_in_state_folder(original)) {
                platform::remove_file(in_folder(dir, name));
            }
        } else if (top && platform::original_of_aside(name, original)) {
            std::string from = in_folder(dir, name);
            std::string to = in_folder(dir, original);
            if (platform::move_file(from, to) != platform::MoveResult::MOVED) {
                emit_message(rs, "%s was left aside by an interrupted run and cannot get its name %s back\n",
                             from.c_str(), to.c_str());
                rs.write_failed = true;
            }
        }
    }
}

}  // namespace

void put_right_interrupted_runs(RunSettings& rs)
{
    if (!rs.opt_rename && !rs.opt_list && !rs.opt_offload) {
        return;
    }
    std::string journal = in_folder(rs.start_dir, program_name() + ".moves");
    // A journal that is kept as it is is not written over: this run's copies go without.
    if (finish_journal(rs, journal) && !rs.opt_list) {
        platform::keep_move_journal(journal);
    }
    if (locks_collection_exclusively(rs)) {
        clear_left_files(rs, rs.start_dir, Place::TOP);
        clear_left_files(rs, database_dir(rs), Place::STATE);
        std::string ren_dir = in_folder(rs.start_dir, ren_dir_name());
        clear_left_files(rs, ren_dir, Place::RENAME_DIRS);
        std::set<std::string> pattern_dirs;
        for (const PatternRecord& pattern : rs.patterns) {
            if (!pattern.directory.empty() && pattern_dirs.insert(pattern.directory).second) {
                clear_left_files(rs, in_folder(ren_dir, pattern.directory), Place::RENAME_DIRS);
            }
        }
    }
}
