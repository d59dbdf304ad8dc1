/*
 * Measures one character at a time in bytes that may or may not be UTF-8, and converts mixed text
 * on that basis: utf8_or_latin1 copies what utf8_char_length accepts and recodes a single byte
 * where it answers 0. The position passed in must lie inside the text, as the lead byte is read
 * unchecked.
 */
#include "dat/utf8_text.h"

size_t utf8_char_length(std::string_view text, size_t pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        return 1;
    }
    // Leads c0 and c1 could only begin over-long forms, and f5 upwards only code points past the
    // Unicode range.
    size_t length = lead >= 0xc2 && lead < 0xe0 ? 2 : lead >= 0xe0 && lead < 0xf0 ? 3 : lead >= 0xf0 && lead < 0xf5 ? 4 : 0;
    if (length == 0 || pos + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xc0) != 0x80) {
            return 0;
        }
    }
    unsigned char second = static_cast<unsigned char>(text[pos + 1]);
    // Over-long forms, UTF-16 surrogates and code points above U+10FFFF are not UTF-8.
    if ((lead == 0xe0 && second < 0xa0) || (lead == 0xed && second >= 0xa0) || (lead == 0xf0 && second < 0x90) ||
        (lead == 0xf4 && second >= 0x90)) {
        return 0;
    }
    // U+FFFE and U+FFFF are no XML characters.
    if (lead == 0xef && second == 0xbf && (static_cast<unsigned char>(text[pos + 2]) & 0xfe) == 0xbe) {
        return 0;
    }
    return length;
}

std::string utf8_or_latin1(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t length = utf8_char_length(text, pos);
        if (length == 0) {
            unsigned char byte = static_cast<unsigned char>(text[pos]);
            // The byte is at least 0x80 here, so two bytes hold it: e9 becomes c3 a9.
            out.push_back(static_cast<char>(0xc0 | byte >> 6));
            out.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}
