// Fuzz target for the recognition of the program's temporary names
// (platform/temporary_names.h), which decides what a run removes or renames in a user's
// folder. The input is one directory entry's name. A name taken as a stepped-aside file
// names a non-empty original that, stepped aside again, is recognised as the same; a name
// taken as a state file's new contents (or a packed archive being written) is that file's
// name, the tag and a decimal number.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/temporary_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string name(reinterpret_cast<const char*>(data), size);
    std::string original;
    if (platform::original_of_aside(name, original)) {
        std::string again;
        if (original.empty() || !name.ends_with(".zarn-aside") || !name.starts_with(".zarn-move-")
            || !platform::original_of_aside(platform::aside_name(7, 0, original), again)
            || again != platform::cut_name(original, 200)) {
            __builtin_trap();
        }
    }
    std::string replaced;
    if (platform::is_replacement_name(name, replaced)) {
        std::string tail = name.substr(replaced.size());
        if (replaced.empty() || !name.starts_with(replaced) || !tail.starts_with(".zarn-new-")
            || tail.size() == std::string(".zarn-new-").size()
            || tail.find_first_not_of("0123456789", std::string(".zarn-new-").size()) != std::string::npos) {
            __builtin_trap();
        }
    }
    size_t pack = name.rfind(".zarn-pack-");
    bool packing_form = pack != std::string::npos && pack > 0 && pack + 11 < name.size()
                     && name.find_first_not_of("0123456789", pack + 11) == std::string::npos;
    if (platform::is_packing_name(name) != packing_form) {
        __builtin_trap();
    }
    return 0;
}
