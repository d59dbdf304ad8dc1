/*
 * Libarchive pulls the file through three callbacks that share one Source, while decode steps
 * through the entries and counts them in next_index_. The handle only moves forward, so an earlier
 * entry, or any entry after a failure, makes decode call restart, which builds a new handle over
 * the same open file. A null archive_ with a live source_ therefore means the file is held and can
 * be started again, and start must have succeeded in setting source_ before decode can work.
 */
#include "archive/sevenzip/sevenzip_member_decoder.h"

#include <cstdio>

#include "archive/sevenzip/sevenzip_libraries.h"

namespace sevenzip {

namespace {

// libarchive reads the file in pieces of this size.
constexpr size_t READ_PIECE = 64 * 1024;

// Libarchive gets a pointer into the Source's own buffer and no copy, so the bytes must stay in
// place until it asks for the next piece.
la_ssize_t read_piece(struct archive*, void* client, const void** buffer)
{
    auto* source = static_cast<MemberDecoder::Source*>(client);
    *buffer = source->buffer.data();
    return static_cast<la_ssize_t>(source->file.read(source->buffer.data(), source->buffer.size()));
}

la_int64_t seek_to(struct archive*, void* client, la_int64_t offset, int whence)
{
    auto* source = static_cast<MemberDecoder::Source*>(client);
    // SEEK_SET falls through to base 0. With SEEK_END and offset -32, a file of 1000 bytes is
    // placed at 968.
    int64_t base = whence == SEEK_CUR ? source->file.tell() : whence == SEEK_END ? source->file.size() : 0;
    if (!source->file.seek(base + offset)) {
        return ARCHIVE_FATAL;
    }
    return source->file.tell();
}

la_int64_t skip_over(struct archive*, void* client, la_int64_t request)
{
    auto* source = static_cast<MemberDecoder::Source*>(client);
    int64_t left = source->file.size() - source->file.tell();
    // The skip stops at the end of the file and the answer is the distance really moved: a request
    // for 5000 bytes with 1200 left gives 1200.
    int64_t step = request < left ? request : (left > 0 ? left : 0);
    source->file.seek(source->file.tell() + step);
    return step;
}

std::string archive_error(const LibarchiveCalls& la, struct archive* a)
{
    const char* text = la.error_string(a);
    // Libarchive may have no text for an error, and a std::string must not be built from null.
    return text != nullptr ? text : "libarchive failed";
}

}  // namespace

MemberDecoder::MemberDecoder() = default;

MemberDecoder::~MemberDecoder() { close(); }

void MemberDecoder::close()
{
    // The handle is freed before the Source, because it holds a pointer to it as callback data.
    if (archive_ != nullptr) {
        la_->read_free(archive_);
        archive_ = nullptr;
    }
    source_.reset();
    next_index_ = 0;
}

bool MemberDecoder::start(platform::FileReader&& file, std::string& error)
{
    close();
    la_ = libarchive_calls(error);
    if (la_ == nullptr) {
        return false;
    }
    // The Source lives on the heap so that its address stays the same for as long as the handle
    // refers to it.
    source_ = std::make_unique<Source>();
    source_->file = std::move(file);
    source_->buffer.resize(READ_PIECE);
    return restart(error);
}

bool MemberDecoder::restart(std::string& error)
{
    if (archive_ != nullptr) {
        la_->read_free(archive_);
        archive_ = nullptr;
    }
    next_index_ = 0;
    // A new handle takes the current position as the archive's start, so the file is rewound
    // first.
    source_->file.seek(0);
    archive_ = la_->read_new();
    if (archive_ == nullptr) {
        error = "Out of memory";
        return false;
    }
    la_->support_format_7zip(archive_);
    // The callbacks and their data must be in place before open1, which already reads through
    // them. The seek callback is needed because a 7z header lies behind the packed data.
    la_->set_read_callback(archive_, read_piece);
    la_->set_seek_callback(archive_, seek_to);
    la_->set_skip_callback(archive_, skip_over);
    la_->set_callback_data(archive_, source_.get());
    if (la_->open1(archive_) != ARCHIVE_OK) {
        // The text belongs to the handle, so it is copied before the handle is freed.
        error = archive_error(*la_, archive_);
        la_->read_free(archive_);
        archive_ = nullptr;
        return false;
    }
    return true;
}

bool MemberDecoder::fail(const std::string& why, std::string& error)
{
    error = why;
    // A libarchive handle that failed cannot go on; the next decode starts it again.
    la_->read_free(archive_);
    archive_ = nullptr;
    return false;
}

bool MemberDecoder::decode(size_t index, uint64_t stated_size, uint8_t* dest, size_t capacity, size_t& produced,
                           std::string& error)
{
    produced = 0;
    if (source_ == nullptr) {
        error = "Archive not open";
        return false;
    }
    // After entry 5 is decoded next_index_ is 6: asking for 6 or later goes on from there, while
    // asking for 5 again starts over.
    if ((archive_ == nullptr || index < next_index_) && !restart(error)) {
        return false;
    }
    struct archive_entry* entry = nullptr;
    while (next_index_ <= index) {
        int status = la_->next_header(archive_, &entry);
        // A warning still leaves a usable entry, so only other results end the decode.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            return fail(status == ARCHIVE_EOF ? "Fewer members than listed" : archive_error(*la_, archive_), error);
        }
        ++next_index_;
        if (next_index_ <= index) {
            continue;
        }
        // Only the wanted entry is compared; those passed over are not.
        if (la_->entry_size_is_set(entry) && static_cast<uint64_t>(la_->entry_size(entry)) != stated_size) {
            return fail("Member sizes differ from the listing", error);
        }
    }
    // One call may give fewer bytes than asked for, hence the loop. An entry that ends early still
    // answers true with a smaller `produced`, which the caller has to compare.
    while (produced < capacity) {
        la_ssize_t got = la_->read_data(archive_, dest + produced, capacity - produced);
        if (got < 0) {
            return fail(archive_error(*la_, archive_), error);
        }
        if (got == 0) {
            return true;
        }
        produced += static_cast<size_t>(got);
    }
    // A full `dest` does not show whether the entry has ended, so one more byte is asked for
    // outside it.
    uint8_t beyond = 0;
    la_ssize_t more = la_->read_data(archive_, &beyond, 1);
    if (more != 0) {
        return fail(more < 0 ? archive_error(*la_, archive_) : "Member longer than stated", error);
    }
    return true;
}

}  // namespace sevenzip
