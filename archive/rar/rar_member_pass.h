// One pass over a RAR archive that hands out its members' bytes in archive order.
//
// A run asks for the members it needs one after another, in listing order. Extracting each
// one alone reopens the archive and, in a solid archive, decodes every member before it
// again, so a scan of a solid chain of N members decodes N * (N + 1) / 2 of them. A pass
// opens the archive once, lists it, and keeps the decoder's state between requests: a
// solid chain is decoded once, up to the last member asked for, and each wanted member's
// bytes are delivered as the decoder produces them.
//
// Every request answers exactly what extract_rar_entry(path, that member's name) answers:
// the same status, the same bytes and the same count produced, damaged members included.
// Where carrying the state on could differ from decoding the chain afresh (a member asked
// for before, a member whose delivery was cut short by its unpacked size, a name that an
// earlier member also has), the pass starts the chain over from the archive's first member,
// on the file it has open.
//
// The decoder and its 1 MiB window are made once per run, at the first compressed member,
// and serve every pass; before each member that a single extraction would decode with a
// fresh decoder, the state is put back to that fresh state (the window is zeroed, not made
// again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/rar/rar20_decoder.h"
#include "archive/rar/rar_block_scan.h"
#include "archive/rar/rar_reader.h"

namespace rar {

// Where a listed member lies in the file.
struct RarMemberSpan {
    uint16_t file_flags = 0;
    int64_t data_start = 0;
};

struct RarMemberBytes {
    RarExtractStatus status = RarExtractStatus::NOT_FOUND;
    // Bytes the member yielded (as RarExtraction::produced); only the first
    // min(produced, capacity) of them were written to the caller's buffer.
    uint64_t produced = 0;
    // When the member's unpacked size exceeds the caller's capacity (a member that takes
    // the bytes of an earlier one of the same name, or no buffer at all): all of its
    // unpacked size, the bytes produced followed by zeros. Empty otherwise.
    std::vector<uint8_t> spill;
};

class RarMemberPass {
public:
    // Opens the archive at `path` and lists its file entries as list_rar_archive does;
    // answers their number. 0 means no usable archive (see open_status) and a closed pass.
    size_t start(const std::string& path);
    // CANNOT_OPEN or NOT_AN_ARCHIVE after a start that answered 0 for those reasons, else OK.
    RarExtractStatus open_status() const { return open_status_; }
    // The listing, in archive order. It stays after close().
    const std::vector<RarEntry>& entries() const { return entries_; }
    // Closes the archive file (before the archive may be moved); later extractions fail
    // with NOT_FOUND.
    void close() { scan_ = RarScan{}; }
    bool is_open() const { return scan_.file.is_open(); }
    // Opens the archive at `path` again after close(), keeping the listing; the chain starts
    // over. Answers false (and extractions then fail) when it no longer opens as an archive.
    bool reopen(const std::string& path);

    // Extracts entries()[index] as extract_rar_entry(path, entries()[index].name,
    // max_unpacked_size, ...) would, writing at most `capacity` bytes to `dest`. Answers
    // false, with the status and nothing produced, where that extraction fails.
    bool extract(size_t index, uint64_t max_unpacked_size, uint8_t* dest, size_t capacity, RarMemberBytes& result);

private:
    bool extract_from(size_t target, uint64_t max_unpacked_size, uint8_t* dest, size_t capacity,
                      RarMemberBytes& result);
    RarExtractStatus decode(size_t index, Rar20Output* output);
    void start_chain_over();

    RarScan scan_;
    RarExtractStatus open_status_ = RarExtractStatus::OK;
    std::vector<RarEntry> entries_;
    std::vector<RarMemberSpan> spans_;
    bool solid_archive_ = false;
    uint64_t id_ = 0;  // tells this pass's decoder state from another one's

    // Solid archives: the members [0, next_) have been gone through as a single extraction
    // of member next_ would go through them, and the decoder holds what they left.
    size_t next_ = 0;
    bool fresh_decoder_needed_ = true;  // no member decoded since the chain started over
    bool chain_cut_ = false;            // the last member delivered was cut short
};

}  // namespace rar
