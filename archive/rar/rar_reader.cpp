/*
 * Each call runs a temporary RarMemberPass and hands its results to the caller. Listing needs only
 * start(), while extraction also turns the name into an index and has the pass produce that
 * member's bytes. The pass must outlive the reference taken to its entries.
 */
#include "archive/rar/rar_reader.h"

#include <algorithm>

#include "archive/rar/rar_member_pass.h"
#include "common/text.h"

namespace rar {

namespace {

char fold_name_char(char c)
{
    // So "dir\a.txt", "dir/A.TXT" and "DIR_A.TXT" all match one another.
    if (c == '\\' || c == '/') {
        return '_';
    }
    return uppercase_ascii(c);
}

bool fail(RarExtraction& result, RarExtractStatus status)
{
    result.status = status;
    result.data.clear();
    result.data.shrink_to_fit();
    result.produced = 0;
    return false;
}

}  // namespace

size_t list_rar_archive(std::vector<RarEntry>& list, const std::string& path)
{
    RarMemberPass pass;
    pass.start(path);
    list = pass.entries();
    return list.size();
}

void free_rar_list(std::vector<RarEntry>& list)
{
    list.clear();
    list.shrink_to_fit();
}

bool rar_names_equal(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return fold_name_char(x) == fold_name_char(y); });
}

bool extract_rar_entry(const std::string& path, const std::string& name, uint64_t max_unpacked_size,
                       RarExtraction& result)
{
    result = RarExtraction{};
    RarMemberPass pass;
    if (pass.start(path) == 0) {
        // An archive that opens but lists no entries leaves open_status at OK, which must not be
        // reported for a failed extraction.
        return fail(result, pass.open_status() == RarExtractStatus::OK ? RarExtractStatus::NOT_FOUND : pass.open_status());
    }
    const std::vector<RarEntry>& entries = pass.entries();
    auto found = std::find_if(entries.begin(), entries.end(),
                              [&name](const RarEntry& entry) { return rar_names_equal(entry.name, name); });
    if (found == entries.end()) {
        return fail(result, RarExtractStatus::NOT_FOUND);
    }
    // With no buffer of the caller's, the whole unpacked size comes back as the spill.
    RarMemberBytes bytes;
    // Capacity 0 sends a member of nonzero size to the spill; an empty member leaves it empty.
    if (!pass.extract(static_cast<size_t>(found - entries.begin()), max_unpacked_size, nullptr, 0, bytes)) {
        return fail(result, bytes.status);
    }
    result.status = RarExtractStatus::OK;
    // A stored entry with packed size 4 and unpacked size 10 gives 10 bytes here, with produced at
    // most 4.
    result.data = std::move(bytes.spill);
    result.produced = bytes.produced;
    return true;
}

}  // namespace rar
