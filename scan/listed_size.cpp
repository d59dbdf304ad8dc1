#include "scan/listed_size.h"

#include "platform/file_reader.h"
#include "platform/file_system.h"

uint32_t ListedSize::of(const std::string& name) const
{
    if (known_) {
        return size_;
    }
    // As the listing would have described it at hand-out: a name gone since is a file of
    // size 0.
    platform::DirEntry entry;
    return platform::stat_entry(name, entry) ? entry.size_low : 0;
}

uint32_t ListedSize::of(const platform::FileReader& file) const
{
    if (known_) {
        return size_;
    }
    return static_cast<uint32_t>(static_cast<uint64_t>(file.size()) & 0xFFFFFFFFu);
}
