// The offload directory when the suite owns it: scripts/test-windows maps wine's drive H:
// to a folder of its own that holds temp\ and says so in ZARN_OFFLOAD_DRIVE. Only then may a
// test move files into h:\temp\, under names that no other test uses; a machine's own
// offload directory is none of a test's business.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/file_system.h"

namespace testing_support {

// h:\temp\ when the suite owns it, else empty.
inline std::filesystem::path suite_offload_directory()
{
#ifdef _WIN32
    const char* drive = std::getenv("ZARN_OFFLOAD_DRIVE");
    std::filesystem::path dir = platform::offload_directory();
    std::error_code failed;
    if (drive != nullptr && *drive != '\0' && std::filesystem::is_directory(dir, failed)) {
        return dir;
    }
#endif
    return {};
}

}  // namespace testing_support
