/*
 * Unpacks the data of an encoded header into memory, so that the result can be parsed as a next
 * header. unpack_header_folder first refuses folders it cannot handle, then copies the bytes or
 * has lzma_unpack decode them through liblzma calls obtained at run time, and finally compares the
 * CRC-32 if the folder has one.
 */
#include "archive/sevenzip/sevenzip_header_decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "archive/sevenzip/sevenzip_coders.h"
#include "archive/sevenzip/sevenzip_libraries.h"

namespace sevenzip {

namespace {

// Fills out exactly, so the caller must size it to the unpacked length first. A raw stream has no
// header of its own, which is why the coder's properties have to supply the settings.
bool lzma_unpack(const LzmaCalls& lzma, const Coder& coder, const uint8_t* packed, size_t packed_size,
                 std::vector<uint8_t>& out)
{
    lzma_filter filters[2];
    filters[0].id = is_lzma(coder.id) ? LZMA_FILTER_LZMA1 : LZMA_FILTER_LZMA2;
    filters[0].options = nullptr;
    filters[1].id = LZMA_VLI_UNKNOWN;
    filters[1].options = nullptr;
    if (lzma.properties_decode(&filters[0], nullptr, coder.properties.data(), coder.properties.size()) != LZMA_OK) {
        return false;
    }
    // The output is all the window decoding can ever reach back into.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // A stated 64 MiB dictionary for a 1 MiB header is cut to 1 MiB. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp requires.
    options->dict_size = std::clamp<uint32_t>(options->dict_size, LZMA_DICT_SIZE_MIN,
                                              static_cast<uint32_t>(std::max<size_t>(out.size(), LZMA_DICT_SIZE_MIN)));
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_ret ret = lzma.raw_decoder(&stream, filters);
    // properties_decode allocated the options; freeing them before ret is tested covers both
    // outcomes.
    free(filters[0].options);
    if (ret != LZMA_OK) {
        return false;
    }
    stream.next_in = packed;
    stream.avail_in = packed_size;
    stream.next_out = out.data();
    stream.avail_out = out.size();
    while (stream.avail_out > 0) {
        // Truncated input does not loop forever: liblzma answers LZMA_BUF_ERROR once it can make
        // no progress.
        ret = lzma.code(&stream, LZMA_FINISH);
        if (ret != LZMA_OK) {
            break;
        }
    }
    lzma.end(&stream);
    // LZMA streams in 7z usually carry no end mark: the stated size ends them.
    return stream.avail_out == 0 && (ret == LZMA_OK || ret == LZMA_STREAM_END);
}

}  // namespace

bool unpack_header_folder(const Folder& folder, const uint8_t* packed, size_t packed_size, std::vector<uint8_t>& out,
                          SevenZipFailure& failure)
{
    // Comes before the chain test, since encryption combined with compression is itself a chain
    // and would be reported as unsupported.
    for (const Coder& coder : folder.coders) {
        if (coder_support(coder.id) == CoderSupport::ENCRYPTED) {
            failure = sevenzip_encrypted("Encrypted header");
            return false;
        }
    }
    if (folder.coders.size() != 1) {
        failure = sevenzip_unsupported("Header packed by a chain of coders");
        return false;
    }
    const Coder& coder = folder.coders[0];
    if (!is_copy(coder.id) && !is_lzma(coder.id) && !is_lzma2(coder.id)) {
        failure = sevenzip_unsupported("Unsupported header coder " + coder_name(coder.id));
        return false;
    }
    uint64_t size = folder.unpacked_size();
    // The size is the header's own claim, so it is capped before memory is allocated for it.
    if (size > HEADER_UNPACKED_MAX) {
        failure = sevenzip_unsupported("Header too large");
        return false;
    }
    out.assign(static_cast<size_t>(size), 0);
    if (is_copy(coder.id)) {
        if (packed_size < out.size()) {
            failure = sevenzip_corrupt("Unpacking header");
            return false;
        }
        std::copy_n(packed, out.size(), out.begin());
    } else {
        std::string error;
        // Looked up only on this path, so a stored header can be read without liblzma.
        const LzmaCalls* lzma = lzma_calls(error);
        if (lzma == nullptr) {
            failure = sevenzip_unsupported(error);
            return false;
        }
        if (!lzma_unpack(*lzma, coder, packed, packed_size, out)) {
            failure = sevenzip_corrupt("Unpacking header");
            return false;
        }
    }
    if (folder.crc && crc32(0, out.data(), static_cast<uInt>(out.size())) != *folder.crc) {
        failure = sevenzip_corrupt("Header CRC");
        return false;
    }
    return true;
}

}  // namespace sevenzip
