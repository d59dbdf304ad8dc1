// The line the scan listing holds for an image: "\"%08lx %s\",\n".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testing_support {

inline std::string scan_line(uint32_t crc, const std::string& name)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", crc);
    return "\"" + std::string(digits) + " " + name + "\",\n";
}

}  // namespace testing_support
