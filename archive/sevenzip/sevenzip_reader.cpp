/*
 * Loading reads only the listing; the decoder is opened by the first read that needs it and then
 * kept, so that members read in archive order share its progress. A read passes through the limits
 * on coders, dictionary memory and discarded bytes before the decoder is touched, and its result
 * is then held against the listing's size and CRC-32. file_size_ doubles as the open flag, with -1
 * for closed.
 */
#include "archive/sevenzip/sevenzip_reader.h"

#include <zlib.h>

#include <algorithm>

#include "archive/sevenzip/sevenzip_coders.h"
#include "archive/sevenzip/sevenzip_listing.h"

namespace sevenzip {

uint64_t decode_budget(uint64_t archive_size)
{
    // The two limits meet at an archive of 64 KiB; one of 1 MiB may have 1 GiB decoded on the way
    // to a member.
    return std::max<uint64_t>(64ull << 20, archive_size * 1024);
}

bool SevenZipArchive::load(const std::string& path, SevenZipFailure& failure)
{
    close();
    // This reader serves the listing alone; read() opens path_ again for the decoder.
    platform::FileReader file;
    if (!file.open(path)) {
        failure = SevenZipFailure{"Opening for reading", SEVENZIP_LONG_FILESYSTEM, false};
        return false;
    }
    if (!read_listing(file, header_, failure)) {
        // Parsing may have stopped halfway, so partial entries are dropped. file_size_ is still -1
        // from close(), which keeps the archive closed.
        header_ = Header();
        return false;
    }
    path_ = path;
    file_size_ = file.size();
    return true;
}

void SevenZipArchive::close()
{
    // header_ is left in place, so entries() still gives the last listing, while read() refuses
    // because is_open() is false.
    decoder_.close();
    file_size_ = -1;
}

bool SevenZipArchive::folder_decodable(int64_t folder, SevenZipFailure& failure) const
{
    const Folder& f = header_.streams.folders[static_cast<size_t>(folder)];
    // A member's bytes pass through the folder's coders together, so a single unusable one rules
    // out the folder.
    for (const Coder& coder : f.coders) {
        CoderSupport support = coder_support(coder.id);
        if (support == CoderSupport::ENCRYPTED) {
            failure = sevenzip_encrypted("Encrypted member");
            return false;
        }
        if (support == CoderSupport::UNSUPPORTED) {
            failure = sevenzip_unsupported("Unsupported coder " + coder_name(coder.id));
            return false;
        }
        std::optional<uint64_t> memory = coder_memory(coder);
        // A coder without a memory figure is not limited here.
        if (memory && *memory > DICTIONARY_MAX) {
            failure = sevenzip_unsupported("Dictionary larger than 1536 MiB");
            return false;
        }
    }
    return true;
}

uint64_t SevenZipArchive::cost_to_reach(size_t index) const
{
    const Entry& target = header_.entries[index];
    // Where the decoder stands in the target's block: at its start after a restart or when
    // it is still before the block, else just after the last entry it handed out.
    size_t from = decoder_.next_index() <= index ? decoder_.next_index() : 0;
    // With next_index() 3 and index 7, entries 3 to 6 are looked at, and those in the target's
    // folder are added up. Members of other folders cost nothing, as they are passed over
    // undecoded.
    uint64_t cost = 0;
    for (size_t i = from; i < index; ++i) {
        const Entry& before = header_.entries[i];
        if (before.has_stream && before.folder == target.folder) {
            // The sum stops at UINT64_MAX, since stated sizes that wrapped it could slip under the
            // budget.
            cost += std::min<uint64_t>(before.size, UINT64_MAX - cost);
        }
    }
    return cost;
}

bool SevenZipArchive::read(size_t index, uint8_t* dest, size_t& produced, SevenZipFailure& failure)
{
    produced = 0;
    if (!is_open() || index >= header_.entries.size()) {
        failure = sevenzip_corrupt("No such member");
        return false;
    }
    const Entry& entry = header_.entries[index];
    // Directories and empty files have nothing to decode, so they succeed with `produced` 0 and
    // leave the decoder where it is.
    if (!entry.has_stream) {
        return true;
    }
    // libarchive unpacks an encoded header again, with the dictionary it states.
    if (header_.header_memory > DICTIONARY_MAX) {
        failure = sevenzip_unsupported("Dictionary larger than 1536 MiB");
        return false;
    }
    if (!folder_decodable(entry.folder, failure)) {
        return false;
    }
    if (cost_to_reach(index) > decode_budget(static_cast<uint64_t>(file_size_))) {
        failure = sevenzip_unsupported("Solid block too large to decode through");
        return false;
    }
    std::string error;
    // Also true after a failed decode, which drops the handle; the file is then opened afresh.
    if (!decoder_.is_started()) {
        platform::FileReader file;
        if (!file.open(path_)) {
            failure = SevenZipFailure{"Opening for reading", SEVENZIP_LONG_FILESYSTEM, false};
            return false;
        }
        if (!decoder_.start(std::move(file), error)) {
            failure = sevenzip_corrupt("Decoding: " + error);
            return false;
        }
    }
    size_t capacity = static_cast<size_t>(entry.size);
    if (!decoder_.decode(index, entry.size, dest, capacity, produced, error)) {
        failure = sevenzip_corrupt("Decoding: " + error);
        return false;
    }
    // decode() refuses an entry that gives more than its capacity, so what remains to catch here
    // is one that gives less.
    if (produced != entry.size) {
        failure = sevenzip_corrupt("Member shorter than stated");
        return false;
    }
    // A member stored without a CRC is accepted on its size alone.
    if (entry.crc && crc32(0, dest, static_cast<uInt>(produced)) != *entry.crc) {
        failure = sevenzip_corrupt("CRC error");
        return false;
    }
    return true;
}

}  // namespace sevenzip
