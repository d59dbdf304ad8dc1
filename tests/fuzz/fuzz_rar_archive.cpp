// Fuzz target: a whole RAR archive. Lists it, then extracts every listed entry (up to a
// bound) by name, and once more through one pass over the archive, as the scan of a
// collection does: each member must come out of the pass exactly as its own extraction
// gives it.
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/rar/rar_member_pass.h"
#include "archive/rar/rar_reader.h"
#include "platform/file_stream.h"

namespace {

constexpr size_t INPUT_LIMIT = 128 * 1024;
constexpr size_t MAX_EXTRACTIONS = 12;
constexpr uint64_t MAX_UNPACKED = 600 * 1024;

std::string scratch_path()
{
    return "/tmp/fuzz_rar_archive_" + std::to_string(getpid()) + ".rar";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > INPUT_LIMIT) {
        return 0;
    }
    static const std::string path = scratch_path();
    {
        platform::FileStream out;
        if (!out.open(path, "wb") || !out.write(data, size) || !out.close()) {
            return 0;
        }
    }
    std::vector<rar::RarEntry> list;
    size_t count = rar::list_rar_archive(list, path);
    if (count != list.size()) {
        __builtin_trap();
    }
    rar::RarMemberPass pass;
    if (pass.start(path) != count) {
        __builtin_trap();
    }
    for (size_t i = 0; i < list.size() && i < MAX_EXTRACTIONS; ++i) {
        rar::RarExtraction result;
        bool ok = rar::extract_rar_entry(path, list[i].name, MAX_UNPACKED, result);
        // Extraction takes the first entry of that name, which may be an earlier one.
        size_t first = 0;
        while (!rar::rar_names_equal(list[first].name, list[i].name)) {
            ++first;
        }
        if (ok != (result.status == rar::RarExtractStatus::OK) ||
            (ok && (result.data.size() != list[first].unpacked_size || result.produced > result.data.size())) ||
            (!ok && (!result.data.empty() || result.produced != 0))) {
            __builtin_trap();
        }
        // The pass writes into a buffer of the member's own stated size, as into the image
        // buffer; a first member of that name may be larger.
        std::vector<uint8_t> buffer(std::min<uint64_t>(list[i].unpacked_size, MAX_UNPACKED));
        rar::RarMemberBytes bytes;
        bool passed = pass.extract(i, MAX_UNPACKED, buffer.data(), buffer.size(), bytes);
        size_t shown = static_cast<size_t>(std::min<uint64_t>(bytes.produced, buffer.size()));
        if (passed != ok || bytes.status != result.status || bytes.produced != result.produced ||
            (ok && !std::equal(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(shown), result.data.begin()))) {
            __builtin_trap();
        }
    }
    rar::free_rar_list(list);
    std::remove(path.c_str());
    return 0;
}
