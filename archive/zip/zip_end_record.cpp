// Looking for the end record from the back of the file, one window at a time.
#include "archive/zip/zip_end_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "archive/zip/zip_format.h"

using namespace zip_format;

namespace {

constexpr int64_t RECORD_SIZE = static_cast<int64_t>(END_RECORD_SIZE);

static_assert(END_SEARCH_WINDOW >= RECORD_SIZE, "a window must hold a whole record");

// Reads `length` bytes at `offset` into `bytes`; answers false unless all of them came.
bool read_at(platform::FileReader& file, int64_t offset, int64_t length, platform::PageAlignedBytes& bytes)
{
    bytes.resize(static_cast<size_t>(length));
    return file.read_at(bytes.data(), bytes.size(), offset) == bytes.size();
}

// The position in `window` of the last signature that has a whole record's room before
// the window's end, or -1.
int64_t last_signature_in(const platform::PageAlignedBytes& window)
{
    for (int64_t n = static_cast<int64_t>(window.size()) - RECORD_SIZE; n >= 0; --n) {
        if (window[n] == END_SIGNATURE[0] && std::memcmp(window.data() + n, END_SIGNATURE, sizeof END_SIGNATURE) == 0) {
            return n;
        }
    }
    return -1;
}

}  // namespace

bool find_end_record(platform::FileReader& file, int64_t file_size, std::vector<uint8_t>& end_record,
                     ZipTailWindow* tail)
{
    // The window is read into the caller's tail, whose room a reused handle keeps; it is
    // left empty unless the record is found in it.
    platform::PageAlignedBytes own_window;
    platform::PageAlignedBytes& window = tail != nullptr ? tail->bytes : own_window;
    int64_t window_end = file_size;
    while (window_end >= RECORD_SIZE) {
        int64_t window_start = std::max<int64_t>(0, window_end - END_SEARCH_WINDOW);
        if (!read_at(file, window_start, window_end - window_start, window)) {
            window.clear();
            return false;
        }
        int64_t n = last_signature_in(window);
        if (n >= 0) {
            int64_t record_at = window_start + n;
            int64_t record_end = std::min(file_size, record_at + END_RECORD_LONGEST);
            if (record_end <= window_end) {
                // The usual case: the record and what follows it lie in this window.
                end_record.assign(window.begin() + n, window.begin() + (record_end - window_start));
                if (tail != nullptr) {
                    tail->offset = window_start;
                }
                return true;
            }
            // A long comment, or bytes after it, reach past this window: read the record
            // again in one piece.
            window.clear();
            platform::PageAlignedBytes whole;
            if (!read_at(file, record_at, record_end - record_at, whole)) {
                return false;
            }
            end_record.assign(whole.begin(), whole.end());
            return true;
        }
        if (window_start == 0) {
            break;
        }
        // The next window ends where a record starting just before this one would end.
        window_end = window_start + RECORD_SIZE - 1;
    }
    window.clear();
    return false;
}
