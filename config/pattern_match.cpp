#include "config/pattern_match.h"

#include "common/text.h"
#include "run/run_config.h"

namespace {

bool first_letter_in_class(const std::string& members, const std::string& name)
{
    if (name.empty()) {
        return false;
    }
    char first = lowercase_ascii(name[0]);
    for (char member : members) {
        if (lowercase_ascii(member) == first) {
            return true;
        }
    }
    return false;
}

// Each piece is searched from the start of the name, case included, so order doesn't count:
// 'Games*Kon' matches 'Konami Games'. Empty pieces are skipped, which makes a lone '*' match every
// name.
bool every_piece_occurs(const std::string& pattern, const std::string& name)
{
    size_t start = 0;
    while (true) {
        size_t star = pattern.find('*', start);
        size_t length = (star == std::string::npos ? pattern.size() : star) - start;
        if (length > 0 && name.find(pattern.data() + start, 0, length) == std::string::npos) {
            return false;
        }
        if (star == std::string::npos) {
            return true;
        }
        start = star + 1;
    }
}

}  // namespace

bool pattern_matches(const std::string& pattern, const std::string& name)
{
    // '*abc' accepts 'Baseball' by its first letter, whatever the case.
    if (pattern.size() > 1 && pattern[0] == '*') {
        return first_letter_in_class(pattern.substr(1), name);
    }
    return every_piece_occurs(pattern, name);
}

int match_pattern(const RunConfig& config, const std::string& name)
{
    if (!config.config_loaded) {
        return -1;
    }
    for (size_t i = 0; i < config.patterns.size(); ++i) {
        const std::string& pattern = config.patterns[i].pattern;
        if (pattern.empty()) {
            return -1;
        }
        if (pattern_matches(pattern, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool excluded_from_miss_list(const RunConfig& config, const std::string& name)
{
    int pattern = match_pattern(config, name);
    return pattern >= 0 && config.patterns[pattern].include == 0;
}
