// The UTF-8 that DAT texts are kept in, and that an XML DAT may hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length of the well-formed UTF-8 character at `pos` that XML 1.0 allows, or 0 when the
// bytes there are none: a stray continuation byte, a cut sequence, an over-long form, a
// UTF-16 surrogate, a code point above U+10FFFF, or U+FFFE and U+FFFF. An ASCII byte
// counts 1.
size_t utf8_char_length(std::string_view text, size_t pos);

// `text` with every byte that does not start such a character read as the Latin-1
// character of that value (so "Pok\xe9mon" becomes "Pokémon" in UTF-8), since a text DAT
// that is not UTF-8 is most likely written in Latin-1 or Windows-1252.
std::string utf8_or_latin1(std::string_view text);
