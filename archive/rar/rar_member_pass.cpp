#include "archive/rar/rar_member_pass.h"

#include <algorithm>
#include <memory>
#include <new>

#include "archive/rar/rar20_decoder.h"

namespace rar {

namespace {

// Unpack versions this reader accepts at all, and the first one whose compression is the
// 2.0 algorithm; compressed data of versions 13 to 19 uses the older 1.5 algorithm.
constexpr uint8_t OLDEST_UNPACK_VERSION = 13;
constexpr uint8_t NEWEST_UNPACK_VERSION = 20;
constexpr uint8_t FIRST_RAR20_UNPACK_VERSION = 20;

// Why an entry that has to be decoded (the wanted one, or one before it in a solid archive)
// cannot be, or OK.
RarExtractStatus check_unpack_version(const RarEntry& entry)
{
    if (entry.unpack_version < OLDEST_UNPACK_VERSION || entry.unpack_version > NEWEST_UNPACK_VERSION) {
        return RarExtractStatus::NEWER_FORMAT;
    }
    if (entry.method != METHOD_STORED && entry.unpack_version < FIRST_RAR20_UNPACK_VERSION) {
        return RarExtractStatus::RAR15;
    }
    return RarExtractStatus::OK;
}

bool fail(RarMemberBytes& result, RarExtractStatus status)
{
    result.status = status;
    result.produced = 0;
    return false;
}

// The decoder of the run, made at the first compressed member, and the pass whose chain
// it holds.
struct RunDecoder {
    std::unique_ptr<Rar20Decoder> decoder;
    uint64_t holder = 0;
};

RunDecoder& run_decoder()
{
    static RunDecoder shared;
    return shared;
}

uint64_t passes_made = 0;

}  // namespace

size_t RarMemberPass::start(const std::string& path)
{
    scan_ = RarScan{};
    entries_.clear();
    spans_.clear();
    id_ = ++passes_made;
    start_chain_over();
    if (!open_rar_archive(scan_, path)) {
        open_status_ = scan_.opened ? RarExtractStatus::NOT_AN_ARCHIVE : RarExtractStatus::CANNOT_OPEN;
        scan_ = RarScan{};
        return 0;
    }
    open_status_ = RarExtractStatus::OK;
    solid_archive_ = (scan_.archive_flags & MHD_SOLID) != 0;
    try {
        RarFileHeader header;
        while (find_next_file_header(scan_, header)) {
            spans_.push_back(RarMemberSpan{header.file_flags, header.data_start});
            entries_.push_back(std::move(header.entry));
            if (!scan_.file.seek(header.block_end, SEEK_SET)) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the entries listed so far stand.
    }
    spans_.resize(entries_.size());
    if (entries_.empty()) {
        scan_ = RarScan{};
    }
    return entries_.size();
}

bool RarMemberPass::reopen(const std::string& path)
{
    scan_ = RarScan{};
    start_chain_over();
    if (!open_rar_archive(scan_, path)) {
        scan_ = RarScan{};
        return false;
    }
    return true;
}

void RarMemberPass::start_chain_over()
{
    next_ = 0;
    fresh_decoder_needed_ = true;
    chain_cut_ = false;
}

bool RarMemberPass::extract(size_t index, uint64_t max_unpacked_size, uint8_t* dest, size_t capacity,
                            RarMemberBytes& result)
{
    result = RarMemberBytes{};
    if (index >= entries_.size() || !scan_.file.is_open()) {
        return fail(result, RarExtractStatus::NOT_FOUND);
    }
    // A single extraction takes the first member of the name it is given.
    size_t target = 0;
    while (!rar_names_equal(entries_[target].name, entries_[index].name)) {
        ++target;
    }
    try {
        return extract_from(target, max_unpacked_size, dest, capacity, result);
    } catch (const std::bad_alloc&) {
        return fail(result, RarExtractStatus::NO_MEMORY);
    }
}

bool RarMemberPass::extract_from(size_t target, uint64_t max_unpacked_size, uint8_t* dest, size_t capacity,
                                 RarMemberBytes& result)
{
    if (solid_archive_) {
        // A single extraction goes through every member before the wanted one: their
        // versions must do, and the compressed ones are decoded into the window only.
        bool state_is_ours = fresh_decoder_needed_ || run_decoder().holder == id_;
        if (next_ > target || chain_cut_ || !state_is_ours) {
            start_chain_over();
        }
        while (next_ < target) {
            const RarEntry& entry = entries_[next_];
            RarExtractStatus version = check_unpack_version(entry);
            if (version != RarExtractStatus::OK) {
                return fail(result, version);  // and so will every later member
            }
            if (entry.method != METHOD_STORED) {
                Rar20Output* no_output = nullptr;
                RarExtractStatus decoded = decode(next_, no_output);
                if (decoded != RarExtractStatus::OK) {
                    return fail(result, decoded);
                }
            }
            ++next_;
        }
    }

    const RarEntry& wanted = entries_[target];
    if (wanted.unpacked_size > max_unpacked_size) {
        return fail(result, RarExtractStatus::TOO_LARGE);
    }
    // The bytes go straight to the caller's buffer when they fit in it.
    uint8_t* out = dest;
    if (wanted.unpacked_size > capacity) {
        result.spill.assign(wanted.unpacked_size, 0);
        out = result.spill.data();
    }
    RarExtractStatus version = check_unpack_version(wanted);
    if (version != RarExtractStatus::OK) {
        result.spill.clear();
        return fail(result, version);
    }
    if (wanted.method == METHOD_STORED) {
        if (!scan_.file.seek(spans_[target].data_start, SEEK_SET)) {
            result.spill.clear();
            return fail(result, RarExtractStatus::NOT_FOUND);
        }
        size_t count = std::min(wanted.packed_size, wanted.unpacked_size);
        result.produced = count == 0 ? 0 : scan_.file.read(out, count);
    } else {
        if (!solid_archive_) {
            // A single extraction decodes the wanted member alone, with a new decoder.
            fresh_decoder_needed_ = true;
        }
        Rar20Output output;
        output.data = out;
        RarExtractStatus decoded = decode(target, &output);
        if (decoded != RarExtractStatus::OK) {
            result.spill.clear();
            return fail(result, decoded);
        }
        result.produced = output.delivered;
        // Cut short, this member left another state than a single extraction of a later
        // member would have it leave.
        chain_cut_ = output.cut_short;
    }
    if (solid_archive_) {
        next_ = target + 1;
    }
    if (!result.spill.empty() && dest != nullptr) {
        std::copy_n(result.spill.data(), std::min<uint64_t>(result.produced, capacity), dest);
    }
    result.status = RarExtractStatus::OK;
    return true;
}

RarExtractStatus RarMemberPass::decode(size_t index, Rar20Output* output)
{
    RunDecoder& shared = run_decoder();
    if (!shared.decoder) {
        auto made = std::make_unique<Rar20Decoder>();
        if (!init_rar20_decoder(*made)) {
            return RarExtractStatus::NO_MEMORY;
        }
        shared.decoder = std::move(made);
    } else if (fresh_decoder_needed_ && !restart_rar20_decoder(*shared.decoder)) {
        return RarExtractStatus::NO_MEMORY;
    }
    shared.holder = id_;
    fresh_decoder_needed_ = false;

    const RarEntry& entry = entries_[index];
    const RarMemberSpan& span = spans_[index];
    if (!scan_.file.seek(span.data_start, SEEK_SET)) {
        return RarExtractStatus::NOT_FOUND;
    }
    PackedSource source;
    source.file = &scan_.file;
    source.remaining = entry.packed_size;
    decode_entry(*shared.decoder, source, entry.unpacked_size, (span.file_flags & LHD_SOLID) != 0, output);
    return RarExtractStatus::OK;
}

}  // namespace rar
