/*
 * Feeds the members of a 7z archive to the plan one at a time. start_listing loads the archive,
 * next hands out its entries in order through the one reused member_, and read decodes the entry
 * handed out last. They share next_index_, which stands one past the current entry, so read looks
 * at next_index_ - 1 and needs a next before it.
 */
#include "scan/sevenzip_member_source.h"

#include <algorithm>

#include "run/messages.h"
#include "run/output_files.h"
#include "run/run_settings.h"

void report_sevenzip_failure(ConsoleState& console, const std::string& path, const SevenZipFailure& failure)
{
    if (!failure.is_reported()) {
        return;
    }
    if (!console.opt_quiet) {
        if (failure.encrypted) {
            emit_message(console, "%s is encrypted, skipping\n", path.c_str());
        } else {
            emit_message(console, "Error in 7z file %s\n%s\n", path.c_str(), failure.long_message.c_str());
        }
    }
    platform::FileStream log = open_output_file(console, "Zarn_7Z", "a");
    if (log.is_open()) {
        log.print("Error in 7z file %s: %s\n", path.c_str(), failure.short_message.c_str());
    }
}

SevenZipMemberSource::SevenZipMemberSource(ConsoleState& console, const std::string& path)
    : MemberSource(SEVENZIP_MEMBER_RULES), console_(console), path_(path)
{
}

bool SevenZipMemberSource::start_listing()
{
    next_index_ = 0;
    SevenZipFailure failure;
    if (!archive_.load(path_, failure)) {
        report_sevenzip_failure(console_, path_, failure);
        return false;
    }
    return true;
}

// The pointer returned is to member_, so the following call overwrites what it shows. A size of
// 4,294,967,808 is given as 4,294,967,295, where a plain cast would give 512.
const ArchiveMember* SevenZipMemberSource::next()
{
    const std::vector<sevenzip::Entry>& entries = archive_.entries();
    if (next_index_ >= entries.size()) {
        return nullptr;
    }
    const sevenzip::Entry& entry = entries[next_index_++];
    member_.name = entry.name;
    // A size past 32 bits stays past the image window instead of wrapping into it.
    member_.size = static_cast<uint32_t>(std::min<uint64_t>(entry.size, UINT32_MAX));
    // An entry without a CRC is given 0 here.
    member_.stored_crc = entry.crc.value_or(0);
    member_.holds_no_image = entry.name.empty() || entry.is_directory || !entry.has_stream || entry.size == 0;
    member_.overlaps_earlier_member = false;
    return &member_;
}

MemberRead SevenZipMemberSource::read(uint8_t* dest)
{
    MemberRead result;
    // Before the first next there is no current entry, and 0 - 1 would wrap to the largest size_t.
    if (next_index_ == 0) {
        result.reason = "cannot read the member";
        return result;
    }
    size_t produced = 0;
    SevenZipFailure failure;
    if (!archive_.read(next_index_ - 1, dest, produced, failure)) {
        report_sevenzip_failure(console_, path_, failure);
        // A failure that is not reported still has to give the plan a reason.
        result.reason = failure.is_reported() ? failure.short_message : "cannot read the member";
        return result;
    }
    result.ok = true;
    result.produced = static_cast<uint32_t>(produced);
    return result;
}

bool SevenZipMemberSource::restart()
{
    next_index_ = 0;
    if (archive_.is_open()) {
        return true;
    }
    return start_listing();
}
