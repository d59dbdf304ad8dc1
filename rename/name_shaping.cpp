#include "rename/name_shaping.h"

#include <algorithm>

#include "run/run_options.h"

namespace {

// The Joliet and FATX rules remove blanks the way nosep does, whatever the options say.
void delete_blanks(std::string& name) { std::erase(name, ' '); }

// The first `head` characters followed by `marker` and the last `tail` characters.
// Callers only cut names longer than head + tail.
std::string cut_middle(const std::string& name, size_t head, const char* marker, size_t tail)
{
    std::string result = name.substr(0, head);
    result += marker;
    result += name.substr(name.size() - tail);
    return result;
}

}  // namespace

std::string shape_target_name(const RunOptions& options, std::string name)
{
    if (options.opt_force63 && name.size() > JOLIET_SHAPE_LIMIT) {
        name = fit_joliet_name(std::move(name));
    }
    if (options.opt_forcexbox) {
        name = fit_fatx_name(std::move(name));
    }
    if (options.opt_sep) {
        apply_separator(options, name);
    }
    return name;
}

std::string fit_joliet_name(std::string name)
{
    delete_blanks(name);
    if (name.size() >= JOLIET_SHAPE_LIMIT) {
        merge_bracket_groups(name);
    }
    if (name.size() <= JOLIET_MAX_NAME) {
        return name;
    }
    return cut_middle(name, JOLIET_HEAD_KEEP, JOLIET_CUT_MARKER, JOLIET_TAIL_KEEP);
}

std::string fit_fatx_name(std::string name)
{
    std::erase_if(name, [](char c) { return FATX_FORBIDDEN.find(c) != std::string_view::npos; });
    if (name.size() <= FATX_MAX_NAME) {
        return name;
    }
    delete_blanks(name);
    if (name.size() > FATX_MAX_NAME) {
        merge_bracket_groups(name);
    }
    if (name.size() <= FATX_MAX_NAME) {
        return name;
    }
    return cut_middle(name, FATX_HEAD_KEEP, "", FATX_TAIL_KEEP);
}

void apply_separator(const RunOptions& options, std::string& name)
{
    if (options.opt_nosep) {
        delete_blanks(name);
    } else {
        std::replace(name.begin(), name.end(), ' ', options.sep_char);
    }
}

void merge_bracket_groups(std::string& name)
{
    // Deleting the first "][" and searching again from the start until none is left gives
    // the same text as one pass that cancels a '[' against a ']' just kept before it: the
    // pair cannot overlap itself, so the order of the deletions does not change the result.
    // The single pass avoids the quadratic rescans on long names.
    std::string merged;
    merged.reserve(name.size());
    for (char c : name) {
        if (c == '[' && !merged.empty() && merged.back() == ']') {
            merged.pop_back();
        } else {
            merged.push_back(c);
        }
    }
    name = std::move(merged);
}
