// Finding the end of central directory record of a ZIP archive.
//
// The record is found by its signature, looked for from the back of the file: an archive
// comment of up to 64 KiB may follow it, and a self-extractor or a download may carry
// further bytes after that, so the search goes on towards the front until the whole file
// has been looked at. The signature nearest to the end that still leaves room for the
// 22-byte record before the end of the file is taken; the comment length it states is not
// compared with what follows.
//
// Memory is bounded whatever the file's size: the file is read from the end in windows of
// END_SEARCH_WINDOW bytes, and the record handed back holds at most the record and the
// longest comment it can describe.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/file_reader.h"
#include "platform/page_block.h"

// Bytes of the file read at a time while looking for the record. Almost every archive has
// its record in the last 2 KiB, found with one small read. Neighbouring windows share
// END_RECORD_SIZE - 1 bytes, so a record that starts just before a window's first byte is
// still seen whole in the next window towards the front, and every position is tried
// exactly once.
inline constexpr int64_t END_SEARCH_WINDOW = 2048;

// Longest end record that can matter: the 22 fixed bytes and a comment of 65,535 bytes.
inline constexpr int64_t END_RECORD_LONGEST = 22 + 0xFFFF;

// The window in which the record was found, kept for the reader: the central directory of
// a small archive lies in it as well, right before the record, and is then taken from it
// instead of being read again.
struct ZipTailWindow {
    int64_t offset = 0;          // of its first byte in the file
    platform::PageAlignedBytes bytes;  // the file's bytes from there on
};

// Looks for the record in `file`, whose size is `file_size`, and fills `end_record` with
// the file's bytes from the signature on: to the end of the file, but never more than
// END_RECORD_LONGEST bytes. Answers false when no signature leaves room for the record or
// a read fails; `end_record` is then left as it was. Unless `window` is null it gets the
// window in which the record was found (on success; its bytes are empty otherwise, and
// also when the record reached past the window). The window is read into window->bytes,
// so a caller that keeps it between files reuses its room. Almost always that is one read of
// the file's last 2 KiB. Exhausted memory propagates as std::bad_alloc.
bool find_end_record(platform::FileReader& file, int64_t file_size, std::vector<uint8_t>& end_record,
                     ZipTailWindow* window = nullptr);
