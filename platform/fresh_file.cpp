/*
 * Writes the bytes to a new file under a numbered name made from the target, and hands that name
 * back only once write, sync and close have all succeeded.
 */
#include "platform/fresh_file.h"

#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temporary_names.h"

namespace platform {

namespace {

constexpr int FRESH_NAME_TRIES = 100;

}  // namespace

bool write_fresh_file_beside(const std::string& target, const void* bytes, size_t size, std::string& fresh)
{
    fresh.clear();
    for (int n = 0; n < FRESH_NAME_TRIES; ++n) {
        std::string name = packing_name(target, n);
        FileStream out;
        if (!out.open(name, "wbx")) {
            DirEntry existing;
            if (stat_entry(name, existing)) {
                continue;  // taken: try the next number
            }
            return false;  // the folder takes no new file
        }
        bool written = out.write(bytes, size) && out.sync();
        // close() stands first so that it runs even after a failed write, and before the removal.
        if (!out.close() || !written) {
            remove_file(name);
            return false;
        }
        fresh = name;
        return true;
    }
    // Numbers 0 to 99 were all taken; `fresh` stays empty.
    return false;
}

}  // namespace platform
