// libarchive and liblzma as the 7z reader calls them: on Linux loaded by the first 7z
// archive that needs them (platform/system_library.h), on Windows linked in.
//
// Linked with the program, the shared libarchive maps a dozen libraries of its own at
// every start (libxml2, ICU and the shared C++ runtime among them): 2.2 ms of every run,
// 7z or not, more than a list run of a thousand archives spends on its own work
// (docs/performance.md). The functions are taken by the names and types of the libraries'
// own headers, so a changed signature fails to compile; ZARN_LIBARCHIVE_SONAME and
// ZARN_LIBLZMA_SONAME are the libraries the build found (archive/sevenzip/CMakeLists.txt).
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <lzma.h>

#include <string>

namespace sevenzip {

struct LibarchiveCalls {
    decltype(&archive_read_new) read_new = nullptr;
    decltype(&archive_read_support_format_7zip) support_format_7zip = nullptr;
    decltype(&archive_read_set_read_callback) set_read_callback = nullptr;
    decltype(&archive_read_set_seek_callback) set_seek_callback = nullptr;
    decltype(&archive_read_set_skip_callback) set_skip_callback = nullptr;
    decltype(&archive_read_set_callback_data) set_callback_data = nullptr;
    decltype(&archive_read_open1) open1 = nullptr;
    decltype(&archive_read_next_header) next_header = nullptr;
    decltype(&archive_read_data) read_data = nullptr;
    decltype(&archive_read_free) read_free = nullptr;
    decltype(&archive_error_string) error_string = nullptr;
    decltype(&archive_entry_size_is_set) entry_size_is_set = nullptr;
    decltype(&archive_entry_size) entry_size = nullptr;
};

struct LzmaCalls {
    decltype(&lzma_properties_decode) properties_decode = nullptr;
    decltype(&lzma_raw_decoder) raw_decoder = nullptr;
    decltype(&lzma_code) code = nullptr;
    decltype(&lzma_end) end = nullptr;
};

// The calls, the library loaded by the first call and kept to the end of the program.
// Null when it does not load or lacks one of them, with the reason in `error` (the same
// reason on every later call).
const LibarchiveCalls* libarchive_calls(std::string& error);
const LzmaCalls* lzma_calls(std::string& error);

}  // namespace sevenzip
