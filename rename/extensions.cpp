#include "rename/extensions.h"

#include "common/text.h"

bool match_extension_list(const std::string& list, const std::string& name)
{
    std::string lowered_name = lowercase_copy(name);
    size_t start = list.find('.');
    while (start != std::string::npos) {
        size_t next = list.find('.', start + 1);
        std::string segment = lowercase_copy(list.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (segment == ".") {
            return true;
        }
        if (lowered_name.size() >= segment.size() &&
            lowered_name.compare(lowered_name.size() - segment.size(), segment.size(), segment) == 0) {
            return true;
        }
        start = next;
    }
    return false;
}

// Position of the last dot after the first character, or npos.
static size_t extension_position(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

std::string find_extension(const std::string& name)
{
    size_t dot = extension_position(name);
    return dot == std::string::npos ? std::string(".") : name.substr(dot);
}

bool has_extension(const std::string& name) { return extension_position(name) != std::string::npos; }

std::string strip_extension(const std::string& name)
{
    size_t dot = extension_position(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}
