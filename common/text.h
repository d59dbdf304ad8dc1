// Text helpers over single-byte names. Only the ASCII letters change case; every other
// byte (bytes above 0x7F included) is carried over unchanged, whatever the locale.
#pragma once

#include <string>
#include <string_view>

// `c` in lower case when it is one of 'A' to 'Z', otherwise `c` itself.
inline char lowercase_ascii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `c` in upper case when it is one of 'a' to 'z', otherwise `c` itself.
inline char uppercase_ascii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `a` and `b` are the same text once ASCII letter case is folded.
inline bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowercase_ascii(a[i]) != lowercase_ascii(b[i])) {
            return false;
        }
    }
    return true;
}

// A copy of `text` with every ASCII letter 'A' to 'Z' turned into lower case; every other
// byte is copied unchanged. The whole text is lowered, whatever its length.
inline std::string lowercase_copy(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        c = lowercase_ascii(c);
    }
    return lowered;
}

// The longest length not above `most` at which `text` may be cut without splitting a UTF-8
// character: a cut never falls before a continuation byte (10xxxxxx).
inline size_t utf8_cut_length(std::string_view text, size_t most)
{
    if (most >= text.size()) {
        return text.size();
    }
    size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}
