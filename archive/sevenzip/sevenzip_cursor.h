// A reading position in a block of header bytes that never reads past the block's end.
//
// Every read answers a value and, when the bytes it needs are not all there, marks the
// cursor failed and answers 0; a failed cursor stays failed and reads nothing more. So a
// parser can read a run of fields and ask once, at the end, whether they were all there,
// and no count taken from the bytes can make it read outside them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sevenzip {

class ByteCursor {
public:
    ByteCursor(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    bool failed() const { return failed_; }
    void fail() { failed_ = true; }
    size_t remaining() const { return failed_ ? 0 : size_ - position_; }
    bool at_end() const { return remaining() == 0; }

    uint8_t byte();
    uint32_t le32();
    uint64_t le64();
    // The format's variable-length NUMBER (sevenzip_format.h).
    uint64_t number();
    // A NUMBER that counts items of at least `least_bytes_each` bytes still to come: one
    // that could not fit in what remains fails the cursor (and answers 0), so that no
    // container is ever sized by a count the header cannot back.
    uint64_t count(size_t least_bytes_each = 1);
    // `count` bytes: their start, or null (and failed) when fewer remain.
    const uint8_t* take(uint64_t count);
    // A cursor over the next `count` bytes, which this cursor passes over.
    ByteCursor sub_cursor(uint64_t count);

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace sevenzip
