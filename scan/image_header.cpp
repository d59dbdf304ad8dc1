/*
 * Decides from a few signature bytes whether an image looks like a cartridge, trying each offset
 * only when the size shows that its bytes are present.
 */
#include "scan/image_header.h"

#include <cstring>

static bool has_ab_at(const uint8_t* image, size_t offset) { return image[offset] == 0x41 && image[offset + 1] == 0x42; }

bool check_image_header(const uint8_t* image, size_t size)
{
    if (size >= 2 && has_ab_at(image, 0)) {
        return true;
    }
    if (size > 0x4002 && has_ab_at(image, 0x4000)) {
        return true;
    }
    if (size > 0x3C002 && has_ab_at(image, 0x3C000)) {
        return true;
    }
    // Reached when no "AB" matched; the exact size also guarantees that bytes 64 to 67 exist.
    if (size == 0x20000) {
        static const uint8_t SIGNATURE_A[] = {0x44, 0xEE, 0x44, 0x44};
        static const uint8_t SIGNATURE_B[] = {0x02, 0x14, 0x06, 0x84};
        return std::memcmp(image + 64, SIGNATURE_A, 4) == 0 || std::memcmp(image + 64, SIGNATURE_B, 4) == 0;
    }
    return false;
}
