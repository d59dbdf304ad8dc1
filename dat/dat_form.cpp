/*
 * Skips a byte-order mark and blanks, then lets one character, or two for a comment, decide the
 * form.
 */
#include "dat/dat_form.h"

DatForm detect_dat_form(std::string_view head)
{
    if (head.substr(0, 3) == "\xef\xbb\xbf") {
        head.remove_prefix(3);
    }
    size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return DatForm::LOGIQX_XML;
    }
    char c = head[first];
    bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // The size test keeps a lone final slash from reading past `head`.
    bool comment = c == '/' && first + 1 < head.size() && (head[first + 1] == '/' || head[first + 1] == '*');
    return word || comment ? DatForm::CLRMAMEPRO_TEXT : DatForm::LOGIQX_XML;
}
