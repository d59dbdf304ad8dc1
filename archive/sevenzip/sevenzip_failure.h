// What went wrong in the 7z reader, as data the caller reports (the reader never prints).
//
// Like the ZIP reader's failures: a short message naming what failed, for the line in the
// 7z log, and a long message for the user. An encrypted archive or member is told apart,
// since its report says so instead ("%s is encrypted, skipping\n").
#pragma once

#include <string>

struct SevenZipFailure {
    std::string short_message;  // empty: nothing to report
    std::string long_message;
    bool encrypted = false;

    bool is_reported() const { return !short_message.empty(); }
};

inline constexpr const char* SEVENZIP_LONG_FILESYSTEM = "Your filesystem seems to be corrupt, please check it";
inline constexpr const char* SEVENZIP_LONG_CORRUPT = "The 7z file seems to be corrupt, please check it";
inline constexpr const char* SEVENZIP_LONG_UNSUPPORTED =
    "The format of this 7z file is not supported, please recompress it";

inline SevenZipFailure sevenzip_corrupt(const std::string& what)
{
    return SevenZipFailure{what, SEVENZIP_LONG_CORRUPT, false};
}

inline SevenZipFailure sevenzip_unsupported(const std::string& what)
{
    return SevenZipFailure{what, SEVENZIP_LONG_UNSUPPORTED, false};
}

inline SevenZipFailure sevenzip_encrypted(const std::string& what)
{
    return SevenZipFailure{what, SEVENZIP_LONG_UNSUPPORTED, true};
}
