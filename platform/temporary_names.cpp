/*
 * Builds the temporary names by joining fixed tags with decimal numbers, and recognises them by
 * taking the same parts off again. The two suffix forms share one parser, while the aside form is
 * checked from both ends inward. Builders and parsers use the same tag constants, so changing a
 * tag also stops names left under the old one from being recognised.
 */
#include "platform/temporary_names.h"

#include "common/text.h"

namespace platform {

namespace {

constexpr const char* NEW_TAG = ".zarn-new-";
constexpr const char* PACK_TAG = ".zarn-pack-";
constexpr const char* ASIDE_HEAD = ".zarn-move-";
constexpr const char* ASIDE_TAIL = ".zarn-aside";
// Head, tail and the two dashes take 24 bytes, so a 200-byte name leaves 31 for both numbers
// within the common 255-byte limit.
constexpr size_t ASIDE_NAME_KEPT = 200;

bool all_digits(const std::string& text, size_t from, size_t to)
{
    // An empty range fails, which rejects a tag with no number after it.
    if (from >= to) {
        return false;
    }
    for (size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

// True for "<stem><tag><digits>" with a stem of at least one byte, which `stem` then gets.
bool is_tagged_name(const std::string& name, const char* tag_text, std::string& stem)
{
    // The last tag counts: "a.zarn-new-1.zarn-new-2" has the stem "a.zarn-new-1".
    size_t tag = name.rfind(tag_text);
    if (tag == std::string::npos || tag == 0 || !all_digits(name, tag + std::string(tag_text).size(), name.size())) {
        return false;
    }
    stem = name.substr(0, tag);
    return true;
}

}  // namespace

std::string cut_name(const std::string& name, size_t most)
{
    size_t cut = utf8_cut_length(name, most);
    // A name that is no UTF-8 at all (continuation bytes only) is cut where it stands,
    // never to nothing.
    return name.substr(0, cut == 0 ? most : cut);
}

std::string replacement_name(const std::string& path, int n) { return path + NEW_TAG + std::to_string(n); }

bool is_replacement_name(const std::string& name, std::string& replaced)
{
    return is_tagged_name(name, NEW_TAG, replaced);
}

std::string packing_name(const std::string& path, int n) { return path + PACK_TAG + std::to_string(n); }

bool is_packing_name(const std::string& name)
{
    std::string stem;
    return is_tagged_name(name, PACK_TAG, stem);
}

std::string aside_name(unsigned long process_id, int attempt, const std::string& original)
{
    return std::string(ASIDE_HEAD) + std::to_string(process_id) + "-" + std::to_string(attempt) + "-"
         + cut_name(original, ASIDE_NAME_KEPT) + ASIDE_TAIL;
}

bool original_of_aside(const std::string& name, std::string& original)
{
    std::string head = ASIDE_HEAD;
    std::string tail = ASIDE_TAIL;
    // The length test comes first so that head and tail cannot overlap and the subtraction below
    // cannot wrap.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0
        || name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    size_t first = name.find('-', head.size());
    if (first == std::string::npos || !all_digits(name, head.size(), first)) {
        return false;
    }
    // Only the first two dashes separate fields, so ".zarn-move-42-0-a-b.txt.zarn-aside" gives
    // back "a-b.txt".
    size_t second = name.find('-', first + 1);
    if (second == std::string::npos || !all_digits(name, first + 1, second)) {
        return false;
    }
    // The digit checks put `second` before the tail, which starts with a dot, so this length
    // cannot wrap; it can be zero.
    original = name.substr(second + 1, name.size() - tail.size() - second - 1);
    return !original.empty();
}

}  // namespace platform
