/*
 * Feeds the members of a ZIP archive to the plan. start_listing opens the archive, next moves
 * entry_ to the reader's following entry and copies its facts into member_, and read unpacks the
 * entry that entry_ points to. entry_ is set to null whenever the archive is opened, rewound or
 * closed, so a read without a next before it fails with a reason instead of following an old
 * pointer.
 */
#include "scan/zip_member_source.h"

#include "archive/zip/torrentzip_check.h"
#include "scan/archive_report.h"

ZipMemberSource::ZipMemberSource(ConsoleState& console, const std::string& path)
    : MemberSource(ZIP_MEMBER_RULES), console_(console), path_(path)
{
}

bool ZipMemberSource::start_listing()
{
    entry_ = nullptr;
    ZipFailure failure;
    archive_ = open_zip_archive(path_, failure);
    if (!archive_) {
        report_zip_failure(console_, path_, failure);
        return false;
    }
    return true;
}

const ArchiveMember* ZipMemberSource::next()
{
    entry_ = archive_ ? next_zip_entry(*archive_) : nullptr;
    if (entry_ == nullptr) {
        // Null ends the listing whatever the cause, so the archive's failure is handed to the
        // report before the plan is told there are no more members.
        if (archive_) {
            report_zip_failure(console_, path_, archive_->failure);
        }
        return nullptr;
    }
    member_.name = entry_->name;
    member_.size = entry_->uncompressed_size;
    member_.stored_crc = entry_->crc;
    // An empty name text (none stored, or one that starts with a zero byte) names nothing.
    member_.holds_no_image = entry_->name.empty() || entry_->crc == 0;
    member_.overlaps_earlier_member = entry_->overlaps_earlier_member;
    return &member_;
}

MemberRead ZipMemberSource::read(uint8_t* dest)
{
    MemberRead result;
    if (!archive_ || entry_ == nullptr) {
        result.reason = "cannot read the member";
        return result;
    }
    if (read_zip_entry(*entry_, *archive_, dest) != 0) {
        report_zip_failure(console_, path_, archive_->failure);
        result.reason = archive_->failure.is_reported() ? archive_->failure.short_message : "cannot read the member";
        return result;
    }
    result.ok = true;
    result.produced = entry_->uncompressed_size;
    return result;
}

void ZipMemberSource::close()
{
    entry_ = nullptr;
    close_zip_archive(archive_);
}

bool ZipMemberSource::restart()
{
    if (archive_) {
        // Still open from the first pass: its directory is in memory, so going over it
        // again costs no second open.
        entry_ = nullptr;
        rewind_zip_entries(*archive_);
        return true;
    }
    return start_listing();
}

// A closed archive answers false and leaves `why` untouched.
bool ZipMemberSource::in_torrentzip_form(std::string* why) const { return archive_ && is_torrentzip(*archive_, why); }
