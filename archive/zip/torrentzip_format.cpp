/*
 * Works out the parts of the form that depend on a member's name or on the directory's bytes:
 * flags, archive comment and sort order. The functions keep no state, so they can be called in any
 * order, and the same input gives the same answer. Flags take two passes over the name, first for
 * a high byte, then for well-formed UTF-8.
 */
#include "archive/zip/torrentzip_format.h"

#include <cstdio>

#include "common/text.h"

namespace torrentzip_format {

namespace {

bool has_high_byte(std::string_view name)
{
    for (char c : name) {
        // Plain char may be signed; without the cast 0xC3 could compare as -61 and be missed.
        if (static_cast<unsigned char>(c) >= 0x80) {
            return true;
        }
    }
    return false;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF. A name in
// a single-byte code page is almost never that, and must not be flagged as UTF-8.
bool is_valid_utf8(std::string_view name)
{
    size_t i = 0;
    while (i < name.size()) {
        auto byte = [&](size_t at) { return static_cast<unsigned char>(name[at]); };
        unsigned char lead = byte(i);
        size_t follow = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only start overlong pairs, so the later overlong test needs no two-byte
        // case.
        if (lead >= 0xC2 && lead <= 0xDF) {
            follow = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            follow = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            follow = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (i + follow >= name.size()) {
            return false;
        }
        for (size_t k = 1; k <= follow; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, below 0x800, and is refused; ED A0 80 gives the surrogate
        // 0xD800.
        bool overlong = (follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000);
        if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += follow + 1;
    }
    return true;
}

}  // namespace

uint16_t flags_for_name(std::string_view name)
{
    // ASCII is valid UTF-8 too, hence both tests: C3 A9 gives 0x0802, a lone E9 gives 0x0002.
    return has_high_byte(name) && is_valid_utf8(name) ? FLAGS_UTF8 : FLAGS;
}

std::string comment_for(uint32_t directory_crc)
{
    char digits[9];
    // Zero padding keeps the length fixed: 0x1A2B becomes "00001A2B".
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(directory_crc));
    return std::string(COMMENT_PREFIX) + digits;
}

bool member_name_before(std::string_view a, std::string_view b)
{
    std::string folded_a = lowercase_copy(a);
    std::string folded_b = lowercase_copy(b);
    // "a" sorts before "B" here, though its byte is higher; "A" and "a" tie and fall to the bytes.
    if (folded_a != folded_b) {
        return folded_a < folded_b;
    }
    return a < b;
}

}  // namespace torrentzip_format
