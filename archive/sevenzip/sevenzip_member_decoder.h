// Decoding the members of a 7z archive through libarchive, in archive order.
//
// libarchive hands out the archive's entries in the order of the header's file list (the
// order of sevenzip::Header::entries, directories and empty files included), and decodes
// a solid block once from its start: an entry passed over on the way to a later one of the
// same block is decoded and thrown away, one of another block is not decoded at all. So a
// caller that takes members in archive order decodes each block at most once. Going back
// to an earlier entry starts libarchive again from the archive's start.
//
// The file is read through platform::FileReader (no file-system call of libarchive's own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_reader.h"
#include "platform/page_block.h"

struct archive;

namespace sevenzip {

struct LibarchiveCalls;

class MemberDecoder {
public:
    MemberDecoder();
    ~MemberDecoder();
    MemberDecoder(const MemberDecoder&) = delete;
    MemberDecoder& operator=(const MemberDecoder&) = delete;

    // Takes over `file` (open at any position) for decoding. Answers false when libarchive
    // does not load or does not take the archive; `error` then says why.
    bool start(platform::FileReader&& file, std::string& error);
    bool is_started() const { return archive_ != nullptr; }
    // Lets go of libarchive and the file.
    void close();

    // Decodes entry `index` into `dest`, which holds `capacity` bytes; writes no more than
    // that. `produced` is the count of bytes the entry gave (at most `capacity`; an entry
    // that gives more fails). `stated_size` is the size the caller's listing gives the
    // entry, which libarchive's own must agree with. False with `error` on failure.
    bool decode(size_t index, uint64_t stated_size, uint8_t* dest, size_t capacity, size_t& produced,
                std::string& error);
    // The index of the entry libarchive hands out next.
    size_t next_index() const { return next_index_; }

    // libarchive's callbacks reach the file and the read buffer through this.
    struct Source {
        platform::FileReader file;
        platform::PageAlignedBytes buffer;
    };

private:
    bool restart(std::string& error);
    bool fail(const std::string& why, std::string& error);
    const LibarchiveCalls* la_ = nullptr;
    std::unique_ptr<Source> source_;
    struct archive* archive_ = nullptr;
    size_t next_index_ = 0;
};

}  // namespace sevenzip
