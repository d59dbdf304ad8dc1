#include "scan/extension_filter.h"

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
