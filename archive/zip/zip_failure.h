// What went wrong in the ZIP reader, as data the caller reports.
//
// The reader prints nothing. Each failure it can meet is one of the ZipFailure values below:
// a short message naming the failed step (for the error log line) and a long message for
// the user (for the console). The caller's one reporting routine turns them into
//   console:  "Error in zipfile %s\n%s\n"  (path, long_message), unless quiet
//   log:      "Error in zipfile %s: %s\n"  (path, short_message), appended to the ZIP log.
// A ZipFailure whose short_message is null means "nothing to report": either there was no
// failure, or the failure is one that is deliberately left silent (the end of the central
// directory, exhausted memory for the handle, its directory or its path copy, a read on an
// archive without an open file). The message texts are static; never free them.
#pragma once

struct ZipFailure {
    const char* short_message = nullptr;  // null: nothing to report
    const char* long_message = nullptr;

    bool is_reported() const { return short_message != nullptr; }
};

inline constexpr const char* ZIP_LONG_FILESYSTEM = "Your filesystem seems to be corrupt, please check it";
inline constexpr const char* ZIP_LONG_CORRUPT = "The zipfile seems to be corrupt, please check it";
inline constexpr const char* ZIP_LONG_UNSUPPORTED =
    "The format of this zipfile is not supported, please recompress it";

// Opening.
inline constexpr ZipFailure ZIP_OPENING_FOR_READING{"Opening for reading", ZIP_LONG_FILESYSTEM};
inline constexpr ZipFailure ZIP_SEEKING_TO_END{"Seeking to end", ZIP_LONG_FILESYSTEM};
inline constexpr ZipFailure ZIP_GET_FILE_SIZE{"Get file size", ZIP_LONG_FILESYSTEM};
inline constexpr ZipFailure ZIP_EMPTY_FILE{"Empty file", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_READING_ECD{"Reading ECD", ZIP_LONG_CORRUPT};
// Also met when reading a deflated member that starts on another disk.
inline constexpr ZipFailure ZIP_CANNOT_SPAN_DISKS{"Cannot span disks", ZIP_LONG_UNSUPPORTED};
inline constexpr ZipFailure ZIP_SEEKING_TO_CENTRAL_DIRECTORY{"Seeking to central directory",
                                                             ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_READING_CENTRAL_DIRECTORY{"Reading central directory",
                                                          ZIP_LONG_CORRUPT};

// Walking the central directory.
inline constexpr ZipFailure ZIP_INVALID_FILENAME_LENGTH{"Invalid filename length in directory",
                                                        ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_OUT_OF_MEMORY_IN_FILENAME{"Out of Memory in filename length",
                                                          ZIP_LONG_CORRUPT};

// Reading a member.
inline constexpr ZipFailure ZIP_SEEKING_TO_HEADER{"Seeking to header", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_READING_HEADER{"Reading header", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_SEEKING_TO_DATA{"Seeking to compressed data", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_READING_DATA{"Reading compressed data", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_WRONG_STORED_SIZE{"Wrong uncompressed size in store compression",
                                                  ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_VERSION_TOO_NEW{"Version too new", ZIP_LONG_UNSUPPORTED};
inline constexpr ZipFailure ZIP_OS_NOT_SUPPORTED{"OS not supported", ZIP_LONG_UNSUPPORTED};
inline constexpr ZipFailure ZIP_INFLATING{"Inflating compressed data", ZIP_LONG_CORRUPT};
inline constexpr ZipFailure ZIP_METHOD_UNSUPPORTED{"Compression method unsupported",
                                                   ZIP_LONG_UNSUPPORTED};
