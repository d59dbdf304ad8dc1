#include "scan/multipart.h"

#include <cstdio>

#include "run/pending_output.h"
#include "run/messages.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "scan/identify.h"

namespace {

constexpr uint32_t PART_HEADER_SIZE = 512;

// The first part and up to 255 following ones (one per code of the counting character),
// none larger than the window, always add up to a size that fits 32 bits.
static_assert(static_cast<uint64_t>(IMAGE_SIZE_MAX) * 256 < UINT32_MAX);

bool is_copier_part(const std::string& name)
{
    return name.find("A.078") != std::string::npos || name.find("a.078") != std::string::npos;
}

bool starts_with_sf(const std::string& name)
{
    return name.size() >= 2 && (name[0] == 'S' || name[0] == 's') && (name[1] == 'F' || name[1] == 'f');
}

// Appends the data of one part to the buffer after `size` bytes; answers the bytes added.
uint32_t append_part(RunSettings& rs, platform::FileStream& part, uint32_t part_size, uint32_t size)
{
    if (part_size <= PART_HEADER_SIZE) {
        return 0;
    }
    uint32_t remainder = part_size % 1024;
    if (remainder == PART_HEADER_SIZE && !part.seek(PART_HEADER_SIZE, SEEK_SET)) {
        return 0;
    }
    uint32_t count = part_size - remainder;
    uint64_t needed = static_cast<uint64_t>(size) + count;
    if (needed > rom_buffer_room(rs) && !grow_rom_buffer_keeping(rs, needed, size)) {
        emit_message(rs, "Oops. No memory! Trying to shutdown\n");
        return 0;
    }
    // A part that shrank since it was listed adds only what could be read.
    return static_cast<uint32_t>(part.read(rs.rom_buffer.bytes.get() + size, count));
}

}  // namespace

std::string joined_image_name(const std::string& name, bool copier_parts)
{
    size_t dot = name.find_last_of('.');
    std::string base = name;
    if (dot != std::string::npos) {
        base = name.substr(0, copier_parts && dot > 0 ? dot - 1 : dot);
    }
    return base + ".smd";
}

uint32_t join_multipart_image(RunSettings& rs, const std::string& name, uint32_t size)
{
    bool copier = is_copier_part(name);
    size_t counter;
    if (copier) {
        if (!starts_with_sf(name) || name.size() < 5) {
            return size;
        }
        counter = name.size() - 5;
    } else if (name.find(".1") != std::string::npos) {
        counter = name.size() - 1;
    } else {
        return size;
    }

    std::string part_name = name.substr(0, 255);
    if (counter >= part_name.size()) {
        return size;
    }
    bool found_any = false;
    for (;;) {
        unsigned char next = static_cast<unsigned char>(part_name[counter]) + 1;
        if (next == 0) {
            break;  // no character code after 255
        }
        part_name[counter] = static_cast<char>(next);
        platform::FileStream part;
        if (!part.open(part_name, "rb")) {
            break;
        }
        // The size of the file opened, not of a listing: its full size, never its low 32
        // bits, and the bytes that will be read.
        int64_t part_size = part.size();
        if (part_size < 0) {
            break;
        }
        // No part of a cartridge image is larger than a whole one, and the join must not
        // take in (nor write out again) whatever large file happens to carry the next
        // name. Bounding each part also bounds the sum: at most 255 parts fit a 32-bit size.
        if (part_size > IMAGE_SIZE_MAX) {
            emit_message(rs, "Multipart file %s too large, join ends here\n", part_name.c_str());
            break;
        }
        if (!found_any) {
            emit_message(rs, "Scanning Multipart file %s\n", part_name.c_str());
            found_any = true;
        }
        write_pending_output(rs);  // the line goes straight to the console
        std::printf("len: %d\n", static_cast<int>(part_size));
        std::fflush(stdout);
        size += append_part(rs, part, static_cast<uint32_t>(part_size), size);
    }

    if (found_any) {
        // An existing file of that name is the user's (or an earlier run's join): never
        // overwritten.
        platform::FileStream joined;
        if (joined.open(joined_image_name(name, copier), "wbx")) {
            joined.write(rs.rom_buffer.bytes.get(), size);
        }
    }
    return size;
}
