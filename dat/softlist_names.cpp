#include "dat/softlist_names.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace {

// Region words of the descriptions and the codes the names carry ("Bra" is the list's short
// form of Brazil); several regions of one image are joined by "-".
struct RegionCode {
    const char* word;
    const char* code;
};
const RegionCode REGION_CODES[] = {
    {"Japan", "J"},  {"Europe", "E"},       {"Korea", "K"},    {"Arab", "A"},
    {"Brazil", "B"}, {"Bra", "B"},          {"Spain", "S"},    {"Netherlands", "Nl"},
    {"Belgium", "Be"}, {"Argentina", "Ar"}, {"Poland", "Pl"},  {"UK", "UK"},
};

// Remark words that stay as a group of their own.
const char* const REMARK_WORDS[] = {"prototype", "demo", "older", "cracked"};

// The non-ASCII spellings of the list, transliterated as whole words, in this order.
struct WordSpelling {
    const char* list;
    const char* name;
};
const WordSpelling TRANSLITERATIONS[] = {
    {"\xce\xb1Roid", "Alpha Roid"},         {"\xce\xb1Squadron", "Alpha Squadron"},
    {"M\xc3\xa4rchen", "Marchen"},          {"Nausica\xc3\xa4", "Nausicaa"},
    {"HOT\xe3\x83\xbb" "B", "Hot-B"},       {"Telem\xc3\xa1tica", "Telematica"},
};

const char UNKNOWN_PUBLISHER[] = "<unknown>";

// Alternative, bad-dump and hack numbers are read up to this many digits; a longer number is
// no status word (the group stays part of the title).
constexpr size_t MAX_TAG_DIGITS = 6;

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view strip(std::string_view text)
{
    while (!text.empty() && is_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Replaces every run of blanks, one of `marks`, blanks (at least one blank after the mark
// when `blank_after` says so) by `with`.
std::string replace_spaced_mark(const std::string& text, const char* marks, bool blank_after, const char* with)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && is_space(text[j])) {
            ++j;
        }
        if (j < text.size() && std::strchr(marks, text[j]) != nullptr && text[j] != '\0') {
            size_t k = j + 1;
            while (k < text.size() && is_space(text[k])) {
                ++k;
            }
            if (!blank_after || k > j + 1) {
                out += with;
                i = k;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

// A title, remark or publisher in name characters as far as the list's rules go.
std::string clean_text(std::string_view raw)
{
    std::string text(raw);
    for (const WordSpelling& spelling : TRANSLITERATIONS) {
        replace_all(text, spelling.list, spelling.name);
    }
    std::string inches;  // 3.5" -> 3.5in
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && i > 0 && is_digit(text[i - 1])) {
            inches += "in";
        } else {
            inches.push_back(text[i]);
        }
    }
    text = replace_spaced_mark(inches, ":", true, " - ");
    text = replace_spaced_mark(text, "~/", false, " - ");
    text = replace_spaced_mark(text, "+", false, " & ");
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == '*' || c == '_') {
            c = '-';
        } else if (c == '?') {
            continue;
        }
        if (is_space(c)) {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out.push_back(' ');
            blank = false;
        }
        out.push_back(c);
    }
    return out;
}

// "The Black Onyx II - Search" -> "Black Onyx II, The - Search", so titles sort by their word.
std::string move_leading_article(const std::string& title)
{
    if (title.compare(0, 4, "The ") != 0) {
        return title;
    }
    std::string rest = title.substr(4);
    size_t dash = rest.find(" - ");
    if (dash == std::string::npos) {
        return rest + ", The";
    }
    return rest.substr(0, dash) + ", The" + rest.substr(dash);
}

// "1986" stays; a doubtful "1984?" becomes "1984"; unknown digits "198?" become "198x". Any
// other text is cleaned as a title is.
std::string clean_year(std::string_view raw)
{
    std::string year(strip(raw));
    if (year.size() == 5 && year[4] == '?' && is_digit(year[0]) && is_digit(year[1]) && is_digit(year[2]) &&
        is_digit(year[3])) {
        year.resize(4);
    }
    for (char& c : year) {
        if (c == '?') {
            c = 'x';
        }
    }
    bool plain = year.size() == 4;
    for (char c : year) {
        plain = plain && (is_digit(c) || c == 'x');
    }
    return plain || year.empty() ? year : clean_text(year);
}

// The number of "alt", "alt 2", "bad 3" after `word`'s keyword: 1 without a number.
bool read_tag_number(std::string_view word, std::string_view keyword, int& number)
{
    if (word.substr(0, keyword.size()) != keyword) {
        return false;
    }
    std::string_view rest = word.substr(keyword.size());
    if (rest.empty()) {
        number = 1;
        return true;
    }
    if (rest[0] != ' ' || rest.size() < 2 || rest.size() - 1 > MAX_TAG_DIGITS) {
        return false;
    }
    number = 0;
    for (char c : rest.substr(1)) {
        if (!is_digit(c)) {
            return false;
        }
        number = number * 10 + (c - '0');
    }
    return true;
}

// What a description's status groups say about the image.
struct Status {
    std::vector<std::string> regions;
    std::vector<std::string> remarks;
    int alt = 0;
    int bad = 0;
    int hack = 0;
};

// One comma-separated word of a group; false when it is no status word. Its reading goes to
// `reading`, applied only once every word of the group is known.
struct Reading {
    enum Kind { REGION, ALT, BAD, HACK, REMARK, SAME } kind = SAME;
    std::vector<std::string> codes;
    int number = 0;
    std::string remark;
};

bool read_status_word(std::string_view item, std::string_view publisher, Reading& reading)
{
    std::string_view word = strip(item);
    while (!word.empty() && word.back() == '?') {
        word.remove_suffix(1);
    }
    word = strip(word);

    reading = Reading();
    bool all_regions = true;
    for (size_t start = 0;;) {
        size_t slash = word.find('/', start);
        std::string_view part = word.substr(start, slash == std::string_view::npos ? slash : slash - start);
        const RegionCode* found = nullptr;
        for (const RegionCode& region : REGION_CODES) {
            if (part == region.word) {
                found = &region;
            }
        }
        if (found == nullptr) {
            all_regions = false;
            break;
        }
        reading.codes.push_back(found->code);
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    if (all_regions) {
        reading.kind = Reading::REGION;
        return true;
    }
    if (read_tag_number(word, "alt", reading.number)) {
        reading.kind = Reading::ALT;
        return true;
    }
    if (read_tag_number(word, "bad", reading.number)) {
        reading.kind = Reading::BAD;
        return true;
    }
    if (word == "hacked" || word == "hack") {
        reading.kind = Reading::HACK;
        reading.number = 1;
        return true;
    }
    for (std::string_view prefix : {std::string_view("v"), std::string_view("version ")}) {
        std::string_view number = word.substr(std::min(word.size(), prefix.size()));
        if (word.substr(0, prefix.size()) == prefix && !number.empty() && is_digit(number[0])) {
            bool version = true;
            for (char c : number) {
                version = version && (is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.');
            }
            if (version) {
                reading.kind = Reading::REMARK;
                reading.remark = "v" + std::string(number);
                return true;
            }
        }
    }
    for (const char* remark : REMARK_WORDS) {
        if (word == remark) {
            reading.kind = Reading::REMARK;
            reading.remark = remark;
            return true;
        }
    }
    std::string_view same = publisher;
    while (!same.empty() && same.back() == '?') {
        same.remove_suffix(1);
    }
    same = strip(same);
    if (!publisher.empty() && lowercase_copy(std::string(word)) == lowercase_copy(std::string(same))) {
        reading.kind = Reading::SAME;
        return true;
    }
    return false;
}

// The trailing "(...)" groups of `segment`, innermost text only, in their order; `segment`
// keeps what stands before them.
std::vector<std::string> peel_groups(std::string_view& segment)
{
    std::vector<std::string> groups;
    while (!segment.empty() && segment.back() == ')') {
        size_t open = segment.find_last_of("()", segment.size() - 2);
        if (open == std::string_view::npos || segment[open] != '(') {
            break;
        }
        groups.insert(groups.begin(), std::string(segment.substr(open + 1, segment.size() - open - 2)));
        segment = strip(segment.substr(0, open));
    }
    return groups;
}

// Splits a description into its title, the groups that belong to the title and its status.
// "Nemesis (Europe) ~ Gradius (Japan)" names one image under two regional titles: the first
// title is kept and the regions of both are gathered.
void split_description(std::string_view description, std::string_view publisher, std::string& title,
                       std::vector<std::string>& title_groups, Status& status)
{
    size_t index = 0;
    for (size_t start = 0;; ++index) {
        size_t tilde = description.find(" ~ ", start);
        std::string_view segment =
            strip(description.substr(start, tilde == std::string_view::npos ? tilde : tilde - start));
        std::vector<std::string> groups = peel_groups(segment);
        if (index == 0) {
            title = std::string(segment);
        }
        for (const std::string& group : groups) {
            std::vector<Reading> readings;
            bool known = true;
            for (size_t from = 0;;) {
                size_t comma = group.find(',', from);
                Reading reading;
                std::string_view item = std::string_view(group).substr(from, comma == std::string::npos ? comma : comma - from);
                if (!read_status_word(item, publisher, reading)) {
                    known = false;
                    break;
                }
                readings.push_back(std::move(reading));
                if (comma == std::string::npos) {
                    break;
                }
                from = comma + 1;
            }
            if (!known) {
                if (index == 0) {
                    title_groups.push_back(group);
                }
                continue;
            }
            for (const Reading& reading : readings) {
                switch (reading.kind) {
                case Reading::REGION:
                    for (const std::string& code : reading.codes) {
                        bool seen = false;
                        for (const std::string& had : status.regions) {
                            seen = seen || had == code;
                        }
                        if (!seen) {
                            status.regions.push_back(code);
                        }
                    }
                    break;
                case Reading::REMARK: status.remarks.push_back(reading.remark); break;
                case Reading::ALT: status.alt = reading.number; break;
                case Reading::BAD: status.bad = reading.number; break;
                case Reading::HACK: status.hack = reading.number; break;
                case Reading::SAME: break;
                }
            }
        }
        if (tilde == std::string_view::npos) {
            break;
        }
        start = tilde + 3;
    }
}

void add_group(std::vector<std::string>& pieces, const std::string& text)
{
    if (!text.empty()) {
        pieces.push_back("(" + text + ")");
    }
}

}  // namespace

std::string softlist_entry_name(const SoftwareFacts& software)
{
    std::string_view description = strip(software.description);
    std::string_view publisher = strip(software.publisher);
    std::string title;
    std::vector<std::string> title_groups;
    Status status;
    split_description(description, publisher, title, title_groups, status);
    if (software.bad_dump && status.bad < 1) {
        status.bad = 1;
    }

    std::vector<std::string> pieces;
    std::string clean_title = move_leading_article(clean_text(title));
    if (!clean_title.empty()) {
        pieces.push_back(clean_title);
    }
    for (const std::string& group : title_groups) {
        add_group(pieces, clean_text(group));
    }
    add_group(pieces, clean_year(software.year));
    add_group(pieces, publisher.empty() || publisher == UNKNOWN_PUBLISHER ? "Unknown" : clean_text(publisher));
    std::string regions;
    for (const std::string& code : status.regions) {
        regions += (regions.empty() ? "" : "-") + code;
    }
    add_group(pieces, regions);
    for (const std::string& remark : status.remarks) {
        add_group(pieces, clean_text(remark));
    }

    std::string name;
    for (const std::string& piece : pieces) {
        name += (name.empty() ? "" : " ") + piece;
    }
    std::string tags;
    if (status.alt > 0) {
        tags += "[a" + std::to_string(status.alt) + "]";
    }
    if (status.bad > 0) {
        tags += "[b" + std::to_string(status.bad) + "]";
    }
    if (status.hack > 0) {
        tags += "[h" + std::to_string(status.hack) + "]";
    }
    if (!tags.empty()) {
        name += (name.empty() ? "" : " ") + tags;
    }
    return name;
}
