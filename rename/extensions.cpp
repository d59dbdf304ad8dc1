#include "rename/extensions.h"

#include "common/text.h"

// Whether `name` ends in the `length` characters at `segment`, ASCII letters compared
// without case.
static bool ends_with_folded(const std::string& name, const char* segment, size_t length)
{
    if (name.size() < length) {
        return false;
    }
    const char* tail = name.data() + (name.size() - length);
    for (size_t i = 0; i < length; ++i) {
        if (lowercase_ascii(tail[i]) != lowercase_ascii(segment[i])) {
            return false;
        }
    }
    return true;
}

// Every file of a walk and every archive member passes here, several times: the segments
// are compared where they stand, without a lowered copy of the name or of the list.
bool match_extension_list(const std::string& list, const std::string& name)
{
    size_t start = list.find('.');
    while (start != std::string::npos) {
        size_t next = list.find('.', start + 1);
        size_t length = (next == std::string::npos ? list.size() : next) - start;
        if (length == 1 || ends_with_folded(name, list.data() + start, length)) {
            return true;  // a lone dot matches every name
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
