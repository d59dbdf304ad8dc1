#include "dat/dat_order.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "common/text.h"
#include "dat/dat_names.h"

namespace {

// A name split into the part before its own trailing "[aN]" tag and N (0 without one).
struct AltTag {
    std::string head;
    unsigned long number = 0;
};

AltTag split_alt_tag(const std::string& name)
{
    AltTag tag{name, 0};
    if (name.size() < 4 || name.back() != ']') {
        return tag;
    }
    size_t open = name.rfind("[a");
    if (open == std::string::npos || open + 2 >= name.size() - 1) {
        return tag;
    }
    unsigned long number = 0;
    for (size_t i = open + 2; i < name.size() - 1; ++i) {
        char c = name[i];
        if (c < '0' || c > '9' || number > 100000) {
            return tag;
        }
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    tag.head = name.substr(0, open);
    tag.number = number;
    return tag;
}

std::string with_alt_tag(const std::string& head, unsigned long number)
{
    // Tags run together after one blank: "X [b1]" gets "X [b1][a2]", a bare "X" gets "X [a2]".
    // The tag never takes the name past DAT_MAX_NAME, which would make the name change again
    // when it is read back from a DAT written with it: the head gives way instead.
    std::string tag = "[a" + std::to_string(number) + "]";
    std::string name = head;
    if (name.size() + 1 + tag.size() > DAT_MAX_NAME) {
        name.resize(DAT_MAX_NAME - 1 - tag.size());
    }
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    if (!name.empty() && name.back() != ']') {
        name.push_back(' ');
    }
    return name + tag;
}

}  // namespace

bool entry_name_before(std::string_view a, std::string_view b)
{
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        auto fa = static_cast<unsigned char>(lowercase_ascii(a[i]));
        auto fb = static_cast<unsigned char>(lowercase_ascii(b[i]));
        if (fa != fb) {
            return fa < fb;
        }
    }
    if (a.size() != b.size()) {
        return a.size() > b.size();  // the end of a name is greater than every character
    }
    return a < b;
}

void order_dat_entries(std::vector<DatEntry>& entries, std::vector<DatNote>& notes)
{
    std::vector<DatEntry> kept;
    kept.reserve(entries.size());
    std::unordered_map<uint32_t, size_t> by_crc;
    std::unordered_set<std::string> used_names;
    // The number after which the search for a free tag goes on, per tagless head and own
    // number: every number up to it is taken, so many equal names stay a linear job.
    std::unordered_map<std::string, unsigned long> tried_up_to;
    for (DatEntry& entry : entries) {
        auto earlier = by_crc.find(entry.crc);
        if (earlier != by_crc.end()) {
            notes.push_back({DatNoteKind::SKIPPED_DUPLICATE_CRC, entry.line, entry.game_name,
                             kept[earlier->second].name, ""});
            continue;
        }
        if (used_names.count(lowercase_copy(entry.name))) {
            AltTag tag = split_alt_tag(entry.name);
            std::string key = lowercase_copy(tag.head) + '\n' + std::to_string(tag.number);
            unsigned long& number = tried_up_to.try_emplace(key, tag.number).first->second;
            std::string name;
            do {
                name = with_alt_tag(tag.head, ++number);
            } while (used_names.count(lowercase_copy(name)));
            notes.push_back({DatNoteKind::NAME_CLASH_TAGGED, entry.line, entry.game_name, name, entry.name});
            entry.name = name;
        }
        used_names.insert(lowercase_copy(entry.name));
        by_crc.emplace(entry.crc, kept.size());
        kept.push_back(std::move(entry));
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const DatEntry& a, const DatEntry& b) { return entry_name_before(a.name, b.name); });
    entries = std::move(kept);
}
