#include "dat/dat_names.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/text.h"

namespace {

// Latin-1 letters U+00C0 to U+00FF, with the two signs of that range that are no letters:
// the multiplication sign as "x", the division sign as "-".
const char* const LATIN1_LETTERS[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",   // C0
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",  // D0
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   // E0
    "d", "n", "o", "o", "o", "o", "o", "-", "o", "u", "u", "u", "u", "y", "th", "y",   // F0
};

struct Transliteration {
    uint32_t code_point;
    const char* ascii;  // "" drops the character
};

// Characters outside Latin-1 that DATs of cartridge collections are seen to use.
const Transliteration OTHER_LETTERS[] = {
    {0x0141, "L"},   {0x0142, "l"},     {0x0152, "OE"},   {0x0153, "oe"},  {0x0160, "S"},
    {0x0161, "s"},   {0x0178, "Y"},     {0x017d, "Z"},    {0x017e, "z"},   {0x0104, "A"},
    {0x0105, "a"},   {0x0106, "C"},     {0x0107, "c"},    {0x0118, "E"},   {0x0119, "e"},
    {0x0143, "N"},   {0x0144, "n"},     {0x015a, "S"},    {0x015b, "s"},   {0x0179, "Z"},
    {0x017a, "z"},   {0x017b, "Z"},     {0x017c, "z"},    {0x03b1, "Alpha"}, {0x03b2, "Beta"},
    {0x2018, "'"},   {0x2019, "'"},     {0x201c, "'"},    {0x201d, "'"},   {0x2010, "-"},
    {0x2013, "-"},   {0x2014, "-"},     {0x2026, "..."},  {0x00b7, "-"},   {0x30fb, "-"},
    {0x2122, ""},    {0x00ae, ""},      {0x00a9, ""},     {0x200b, ""},    {0xfeff, ""},
    {0x00a0, " "},     {0x3000, " "},
};

// Reads one UTF-8 character at `pos`; a byte that does not start a well-formed, shortest
// form of a character reads as itself with code point 0xfffd.
uint32_t next_code_point(std::string_view text, size_t& pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte gives the length: c2 to df two bytes, e0 to ef three, f0 to f4 four.
    // Continuation bytes, c0 and c1 get 0 here; f5 and up first get 3 and are set to 0 by the next
    // test.
    int length = lead >= 0xf0 && lead < 0xf5 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    if (lead >= 0xf5) {
        length = 0;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        return 0xfffd;
    }
    // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for length 2, 3 or 4. For ä,
    // bytes c3 a4, that is c3 & 1f = 3, and the loop makes it 3 << 6 | 24 = e4, all hexadecimal.
    uint32_t code = lead & (0xff >> (length + 1));
    for (int i = 1; i < length; ++i) {
        unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xc0) != 0x80) {
            // Only the lead byte is given up, so the byte that broke the sequence is read again on
            // its own: e2 41 yields one unmapped character and then the letter A.
            ++pos;
            return 0xfffd;
        }
        code = code << 6 | (next & 0x3f);
    }
    bool shortest = (length == 2 && code >= 0x80) || (length == 3 && code >= 0x800) ||
                    (length == 4 && code >= 0x10000 && code <= 0x10ffff);
    if (!shortest || (code >= 0xd800 && code <= 0xdfff)) {
        ++pos;
        return 0xfffd;
    }
    pos += length;
    return code;
}

// Builds the name one character at a time, with the blank rules kept as it goes.
class NameBuilder {
public:
    void put_char(char c)
    {
        // Leading blanks and blanks after a blank are dropped. A blank leaves unmapped_run_ alone,
        // so two kana with a blank between them still give one dash.
        if (c == ' ') {
            if (!text_.empty() && text_.back() != ' ' && !absorb_blanks_) {
                text_.push_back(' ');
            }
            return;
        }
        absorb_blanks_ = false;
        unmapped_run_ = false;
        text_.push_back(c);
    }
    void put_text(const char* text)
    {
        for (; *text; ++text) {
            put_char(*text);
        }
    }
    // " - " or " & ": blanks on both sides are absorbed into the one pair of blanks.
    void put_separator(char middle)
    {
        // "A : B" arrives here as "A ": its blank goes, " - " is added, and the blank before B is
        // then dropped, giving "A - B". At the start of a name no blank is put before the sign.
        while (!text_.empty() && text_.back() == ' ') {
            text_.pop_back();
        }
        if (!text_.empty()) {
            text_.push_back(' ');
        }
        text_.push_back(middle);
        text_.push_back(' ');
        absorb_blanks_ = true;
        unmapped_run_ = false;
    }
    // A character no rule maps; a run of them shows as one "-".
    void put_unmapped()
    {
        if (!unmapped_run_) {
            put_char('-');
            // put_char clears this flag, so it has to be set after the call.
            unmapped_run_ = true;
        }
    }
    bool ends_in_digit() const { return !text_.empty() && text_.back() >= '0' && text_.back() <= '9'; }
    std::string take()
    {
        while (!text_.empty() && text_.back() == ' ') {
            text_.pop_back();
        }
        return std::move(text_);
    }

private:
    std::string text_;
    bool absorb_blanks_ = false;
    bool unmapped_run_ = false;
};

void put_ascii(NameBuilder& name, char c)
{
    if (is_entry_name_char(c)) {
        name.put_char(c);
        return;
    }
    switch (c) {
    case '"':
        name.put_text(name.ends_in_digit() ? "in" : "'");
        return;
    case ':':
    case '~':
    case '/':
    case '\\':
    case '|':
        name.put_separator('-');
        return;
    case '+':
        name.put_separator('&');
        return;
    case '*':
    case '_':
    case '#':
    case '$':
    case '%':
    case ';':
    case '=':
    case '@':
    case '^':
    case '`':
        name.put_char('-');
        return;
    case '?':
    case 0x7f:
        return;
    case '<':
    case '{':
        name.put_char('(');
        return;
    case '>':
    case '}':
        name.put_char(')');
        return;
    default:
        name.put_char(' ');  // control characters
        return;
    }
}

void put_code_point(NameBuilder& name, uint32_t code)
{
    if (code < 0x80) {
        put_ascii(name, static_cast<char>(code));
        return;
    }
    if (code >= 0xff01 && code <= 0xff5e) {  // full-width forms of ASCII
        // U+FF1A minus fee0 is 3a, the colon, which put_ascii then turns into a separator like the
        // plain one.
        put_ascii(name, static_cast<char>(code - 0xfee0));
        return;
    }
    for (const Transliteration& t : OTHER_LETTERS) {
        if (t.code_point == code) {
            name.put_text(t.ascii);
            return;
        }
    }
    if (code >= 0xc0 && code <= 0xff) {
        name.put_text(LATIN1_LETTERS[code - 0xc0]);
        return;
    }
    name.put_unmapped();
}

bool is_windows_device_name(const std::string& name)
{
    static const char* const devices[] = {"con", "prn", "aux", "nul"};
    std::string lower = lowercase_copy(name);
    for (const char* device : devices) {
        if (lower == device) {
            return true;
        }
    }
    return lower.size() == 4 && (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0) &&
           lower[3] >= '1' && lower[3] <= '9';
}

// Where the device name that `name` stands for ends, or npos when it stands for none.
// Windows reads a name up to its first dot, without the blanks at the end of that part, as
// the device: "NUL.txt", "nul .rom" and "Aux.Edition (1986)" all open a device, whatever
// follows, so a collection holding them could not be copied to Windows or a FAT disk.
size_t device_name_end(const std::string& name)
{
    size_t end = std::min(name.find('.'), name.size());
    while (end > 0 && name[end - 1] == ' ') {
        --end;
    }
    return is_windows_device_name(name.substr(0, end)) ? end : std::string::npos;
}

}  // namespace

bool is_entry_name_char(char c)
{
    // strchr also finds the terminating zero of its list, so the zero character has to be ruled
    // out first.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr(" !&'(),-.[]", c) != nullptr);
}

std::string make_safe_entry_name(std::string_view dat_name)
{
    NameBuilder builder;
    size_t pos = 0;
    while (pos < dat_name.size()) {
        put_code_point(builder, next_code_point(dat_name, pos));
    }
    std::string name = builder.take();
    // Before the cut, which then never takes the "-" off again: a device name is at most four
    // characters and a dot after them.
    size_t device_end = device_name_end(name);
    if (device_end != std::string::npos) {
        name.insert(device_end, 1, '-');
    }
    if (name.size() > DAT_MAX_NAME) {
        name.resize(DAT_MAX_NAME);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
    }
    return name;
}
