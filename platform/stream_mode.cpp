/*
 * Turns a mode string into flags: the first letter sets the base, and later characters only add to
 * it.
 */
#include "platform/stream_mode.h"

namespace platform {

StreamMode parse_stream_mode(const char* mode)
{
    StreamMode parsed;
    if (mode == nullptr) {
        return parsed;
    }
    switch (mode[0]) {
    case 'r':
        parsed.read = true;
        break;
    case 'w':
        parsed.write = parsed.create = parsed.truncate = true;
        break;
    case 'a':
        parsed.write = parsed.create = parsed.append = true;
        break;
    default:
        // An empty string also lands here, with every flag still false.
        return parsed;
    }
    parsed.valid = true;
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        if (*c == '+') {
            // "r+" gains write but neither create nor truncate.
            parsed.read = parsed.write = true;
        } else if (*c == 'b') {
            parsed.binary = true;
        } else if (*c == 'x' && mode[0] != 'r') {
            // After 'r' an 'x' is skipped like an unknown letter, and the mode stays valid.
            parsed.exclusive = true;
        }
    }
    return parsed;
}

}  // namespace platform
