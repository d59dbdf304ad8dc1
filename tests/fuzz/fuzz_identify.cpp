// Fuzz target for image identification: the cartridge header test, the size window,
// multipart joining and the scan listing.
//
// Input layout:
//
//   OFFSET  SIZE     MEANING
//   0       1        bits 0-3: the image size (see IMAGE_SIZES; 0 = as long as the image
//                    bytes, 15 = the parameter modulo 525,314); bit 4: an image shorter
//                    than its size is filled by repeating its bytes instead of with zeros;
//                    bit 5: a CRC comes with the image; bit 6: scannew; bit 7: deep
//   1       1        bits 0-3: the file name (see NAMES); bits 4-6: following parts of a
//                    split image to create (at most 4); bit 7: the image is an archive
//                    member (its origin is a ZIP member instead of a loose file)
//   2       4        parameter, little-endian: with bit 5 of byte 0, odd values are the
//                    CRC itself and even ones pick the CRC of a table entry
//   6       3*parts  each part's size, 24 bits little-endian: bits 0-18 the size, bit 22
//                    makes it a sparse part that size past the window's upper bound,
//                    bit 23 makes the part a directory; either ends the join there
//   ...     rest     the image bytes (the parts are filled from them, repeated)
//
// The raw input also goes to check_image_header, compared with a model of the test.
// identify_image runs in a scan run (rename off) inside a folder of the target's own,
// which is the current directory and the start directory for the duration of one input
// and is emptied before each, so the join only ever sees the parts made here. Outcomes
// are checked against a model: the joined image ("<base>.smd") and the one scan line
// ("MSX1Scan.txt") or their absence. When no join can happen, the buffer beyond the
// image is poisoned under AddressSanitizer, so that reading past the image is caught.
// A failed check stops inside the work folder: give libFuzzer an absolute
// -artifact_prefix, or the crashing input is written there and removed with it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "fuzz/fuzz_support.h"
#include "support/native_forms.h"
#include "run/output_files.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "romdata/known_rom_table.h"
#include "scan/identify.h"
#include "scan/image_header.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZARN_FUZZ_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZARN_FUZZ_ASAN 1
#endif
#ifdef ZARN_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t MAX_FUZZ_INPUT = 600 * 1024;
constexpr size_t LAYOUT_SIZE = 6;
constexpr int MAX_PARTS = 4;
constexpr uint32_t PART_SIZE_MASK = 0x7FFFF;
constexpr uint32_t PART_IS_DIRECTORY = 0x800000;
constexpr uint32_t PART_IS_OVERSIZED = 0x400000;
constexpr uint32_t PART_HEADER_SIZE = 512;

// The edges of the size window and of the header test.
constexpr uint32_t IMAGE_SIZES[16] = {0,      0,      8191,   8192,   16386,  16387,  131071, 131072,
                                      131073, 245762, 245763, 524288, 525312, 525313, 0xFFFFFFFF, 0};

const char* const NAMES[16] = {
    "Game (1986).rom",        // plain
    "x.1",                    // numbered parts
    "SFGAMEA.078",            // copier parts
    "sfgamea.078",            // copier parts, lower case
    "GAMEA.078",              // copier-like without "SF": not joined
    "x.078",                  // neither kind
    "a.1.078",                // numbered, counting the final '8'
    "noext",                  // listed whole
    "trailing.",              // loses only its dot
    "SFA.078\xff.078",        // copier whose counting character cannot advance
    "x.1.1",                  // numbered
    "SF.1",                   // numbered (no "A.078")
    "xa.078",                 // copier-like without "SF"
    "SFa.078",                // shortest copier name
    "SFA.078.1",              // copier (holds "A.078") that ends in ".1"
    ".1",                     // numbered, no base name
};

std::string original_dir;

// The scratch folder of this process (no trailing separator).
const std::string& work_dir()
{
    static const std::string dir = [] {
        std::string made = fuzz_support::make_work_dir("fuzz_identify");
        made.pop_back();
        set_fallback_root_for_testing(made);
        return made;
    }();
    return dir;
}

void empty_work_dir()
{
    for (const auto& entry : std::filesystem::directory_iterator(work_dir())) {
        std::filesystem::remove_all(entry.path());
    }
}

uint32_t little_endian(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// `count` bytes taken from `source` from `offset` on, repeated; zeros when it is empty.
// Built by copying whole runs: the fuzzer's coverage hooks make byte loops slow.
std::vector<uint8_t> repeated(const std::vector<uint8_t>& source, size_t offset, size_t count)
{
    std::vector<uint8_t> bytes(count, 0);
    if (source.empty() || count == 0) {
        return bytes;
    }
    size_t start = offset % source.size();
    size_t first = std::min(source.size() - start, count);
    std::memcpy(bytes.data(), source.data() + start, first);
    size_t filled = first;
    if (filled < count) {
        size_t rest = std::min(source.size() - first, count - filled);
        std::memcpy(bytes.data() + filled, source.data(), rest);
        filled += rest;
    }
    // bytes now starts with one whole period of the repetition (or is complete).
    size_t period = filled;
    while (filled < count) {
        size_t run = std::min(filled - (filled % period), count - filled);
        std::memcpy(bytes.data() + filled, bytes.data(), run);
        filled += run;
    }
    return bytes;
}

bool has_ab_at(const uint8_t* image, size_t offset) { return image[offset] == 'A' && image[offset + 1] == 'B'; }

bool model_header_ok(const uint8_t* image, size_t size)
{
    static const uint8_t SIGNATURE_A[] = {0x44, 0xEE, 0x44, 0x44};
    static const uint8_t SIGNATURE_B[] = {0x02, 0x14, 0x06, 0x84};
    return (size >= 2 && has_ab_at(image, 0)) || (size > 0x4002 && has_ab_at(image, 0x4000)) ||
           (size > 0x3C002 && has_ab_at(image, 0x3C000)) ||
           (size == 0x20000 && (std::memcmp(image + 64, SIGNATURE_A, 4) == 0 ||
                                std::memcmp(image + 64, SIGNATURE_B, 4) == 0));
}

bool ends_with_lower(const std::string& name, const char* ending)
{
    size_t n = std::strlen(ending);
    if (name.size() < n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

struct SplitKind {
    bool joinable = false;
    bool copier = false;
    size_t counter = 0;  // position of the character that counts the parts
};

SplitKind split_kind(const std::string& name)
{
    SplitKind kind;
    if (name.find("A.078") != std::string::npos || name.find("a.078") != std::string::npos) {
        kind.copier = true;
        kind.joinable = (name[0] == 'S' || name[0] == 's') && (name[1] == 'F' || name[1] == 'f');
        kind.counter = name.size() - 5;
    } else if (name.find(".1") != std::string::npos) {
        kind.joinable = true;
        kind.counter = name.size() - 1;
    }
    return kind;
}

std::string joined_name(const std::string& name, bool copier)
{
    size_t dot = name.find_last_of('.');
    return name.substr(0, copier ? dot - 1 : dot) + ".smd";
}

std::string listed_name(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool read_whole(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bytes.clear();
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        size_t had = bytes.size();
        bytes.resize(had + got);
        std::memcpy(bytes.data() + had, block, got);
    }
    std::fclose(file);
    return true;
}

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

void check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

void poison(const uint8_t* start, size_t count, bool on)
{
#ifdef ZARN_FUZZ_ASAN
    if (on) {
        ASAN_POISON_MEMORY_REGION(start, count);
    } else {
        ASAN_UNPOISON_MEMORY_REGION(start, count);
    }
#else
    (void)start;
    (void)count;
    (void)on;
#endif
}

// One input, run inside the work folder.
void run_input(const uint8_t* data, size_t size)
{
    check(check_image_header(data, size) == model_header_ok(data, size));
    if (size < LAYOUT_SIZE) {
        return;
    }
    uint8_t flags = data[0];
    uint8_t choice = data[1];
    uint32_t parameter = little_endian(data + 2, 4);
    int part_count = std::min((choice >> 4) & 7, MAX_PARTS);
    size_t image_at = LAYOUT_SIZE + 3 * static_cast<size_t>(part_count);
    if (size < image_at) {
        return;
    }
    std::vector<uint8_t> image_bytes(data + image_at, data + size);

    uint32_t image_size = IMAGE_SIZES[flags & 15];
    if ((flags & 15) == 0) {
        image_size = static_cast<uint32_t>(image_bytes.size());
    } else if ((flags & 15) == 15) {
        image_size = parameter % (IMAGE_SIZE_MAX + 2);
    }
    bool fill_repeating = flags & 0x10;

    RunSettings rs;
    rs.opt_quiet = true;
    rs.opt_scan = true;
    rs.opt_scannew = flags & 0x40;
    rs.opt_deep = flags & 0x80;
    const ImageOrigin& origin = (choice & 0x80) ? ZIP_MEMBER : LOOSE_IMAGE;
    rs.start_dir = work_dir();
    rs.program_dir = work_dir() + "/";
    parse_known_crcs(rs);

    uint32_t crc = 0;
    if (flags & 0x20) {
        crc = (parameter & 1) ? parameter : rs.known_crc[(parameter >> 1) % rs.known_crc.size()];
    }
    std::string name = NAMES[choice & 15];

    // The image as the buffer holds it.
    std::vector<uint8_t> image;
    bool in_window = image_size_in_window(image_size);
    if (in_window) {
        image = fill_repeating ? repeated(image_bytes, 0, image_size) : image_bytes;
        image.resize(image_size, 0);
        ensure_rom_buffer(rs, image_size);
        check(rs.rom_buffer.bytes != nullptr);
        std::memcpy(rs.rom_buffer.bytes.get(), image.data(), image.size());
    }

    // The following parts, named as the join will look for them.
    SplitKind kind = split_kind(name);
    std::vector<uint8_t> joined = image;
    bool join_expected = in_window && !origin.in_container() && (ends_with_lower(name, ".1") || ends_with_lower(name, ".078")) &&
                         kind.joinable;
    int parts_joined = 0;
    bool join_ended = false;
    if (kind.joinable) {
        std::string part_name = name;
        for (int k = 0; k < part_count; ++k) {
            unsigned char next = static_cast<unsigned char>(part_name[kind.counter]) + 1;
            if (next == 0) {
                break;
            }
#ifdef _WIN32
            // Windows holds no name with these characters ("a.1.07:" names a stream): the
            // joiner's look-up of such a part fails, so the run of parts ends before it.
            if (next < 0x20 || std::strchr("<>:\"/\\|?*", next) != nullptr) {
                break;
            }
#endif
            part_name[kind.counter] = static_cast<char>(next);
            uint32_t described = little_endian(data + LAYOUT_SIZE + 3 * k, 3);
            if (described & PART_IS_DIRECTORY) {
                check(std::filesystem::create_directory(part_name));
                join_ended = true;
            } else if (described & PART_IS_OVERSIZED) {
                check(write_whole(part_name, {}));
                std::filesystem::resize_file(part_name, IMAGE_SIZE_MAX + 1 + (described & PART_SIZE_MASK));
                join_ended = true;
            } else if (!join_ended) {
                uint32_t part_size = described & PART_SIZE_MASK;
                std::vector<uint8_t> part = repeated(image_bytes, 0x1000 * (k + 1), part_size);
                check(write_whole(part_name, part));
                uint32_t remainder = part_size % 1024;
                uint32_t count = part_size - remainder;
                if (part_size > PART_HEADER_SIZE && count > 0) {
                    size_t skip = remainder == PART_HEADER_SIZE ? PART_HEADER_SIZE : 0;
                    size_t had = joined.size();
                    joined.resize(had + count);
                    std::memcpy(joined.data() + had, part.data() + skip, count);
                }
                ++parts_joined;
            } else {
                check(write_whole(part_name, repeated(image_bytes, 0, described & PART_SIZE_MASK)));
            }
        }
    }
    if (!join_expected) {
        joined = image;
    }

    bool poisoned = in_window && !join_expected;
    size_t room = static_cast<size_t>(rom_buffer_room(rs));
    if (poisoned) {
        poison(rs.rom_buffer.bytes.get() + image_size, room - image_size, true);
    }
    identify_image(rs, StoredCrc{crc}, image_size, name, origin);
    if (poisoned) {
        poison(rs.rom_buffer.bytes.get() + image_size, room - image_size, false);
    }
    rs.scan_listing.close();

    // The joined image is written when at least one following part was joined (one that ends the join is not).
    std::vector<uint8_t> written;
    bool smd_expected = join_expected && parts_joined > 0;
    bool smd_found = kind.joinable && read_whole(joined_name(name, kind.copier), written);
    check(smd_found == smd_expected);
    if (smd_expected) {
        check(written == joined);
    }

    // The scan line.
    std::string expected_line;
    if (in_window && (crc != 0 || model_header_ok(joined.data(), joined.size()))) {
        uint32_t final_crc = crc != 0 ? crc : static_cast<uint32_t>(::crc32(0L, joined.data(), static_cast<uInt>(joined.size())));
        char crc_text[9];
        std::snprintf(crc_text, sizeof crc_text, "%08lx", static_cast<unsigned long>(final_crc));
        bool known = false;
        for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
            known = known || std::strncmp(KNOWN_ROM_TABLE[i], crc_text, 8) == 0;
        }
        if (!(rs.opt_scannew && !rs.opt_deep && known)) {
            expected_line = "\"" + std::string(crc_text) + " " + listed_name(name) + "\",\n";
        }
    }
    std::vector<uint8_t> listing;
    bool listing_found = read_whole(work_dir() + "/MSX1Scan.txt", listing);
    check(listing_found == !expected_line.empty());
    check(std::string(listing.begin(), listing.end()) == testing_support::native_text(expected_line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > MAX_FUZZ_INPUT) {
        return 0;
    }
    if (original_dir.empty()) {
        char* here = getcwd(nullptr, 0);
        check(here != nullptr);
        original_dir = here;
        std::free(here);
    }
    empty_work_dir();
    check(chdir(work_dir().c_str()) == 0);
    run_input(data, size);
    // libFuzzer writes its corpus and crash files relative to where it was started.
    check(chdir(original_dir.c_str()) == 0);
    return 0;
}
