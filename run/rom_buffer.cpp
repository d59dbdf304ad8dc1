/*
 * Manages the run's two image blocks, the current one and the one set aside for the digest job.
 * The capacity recorded beside a block decides whether a request reuses or replaces it. Setting
 * aside and freeing wait for the job first, since it reads the waiting block.
 */
#include "run/rom_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

bool ensure_rom_buffer(ImageBuffer& image_buffer, uint32_t size)
{
    RomBuffer& buffer = image_buffer.rom_buffer;
    if (size < buffer.capacity && buffer.bytes) {
        return true;
    }
    // Released first, so that the old and the new block never take up memory together.
    buffer.bytes.reset();
    // Summed in 64 bits: a size of 0xFFFFFFFF gives 0x10000FFFF, where 32 bits would wrap to
    // 0xFFFF.
    uint64_t block_size = static_cast<uint64_t>(size) + ROM_BUFFER_SLACK;
    buffer.bytes = platform::allocate_page_block(block_size);
    buffer.capacity = size;
    return static_cast<bool>(buffer.bytes);
}

bool grow_rom_buffer_keeping(ImageBuffer& image_buffer, uint64_t room, uint64_t keep)
{
    if (room <= rom_buffer_room(image_buffer)) {
        return true;
    }
    if (room > UINT32_MAX) {
        return false;
    }
    RomBuffer& buffer = image_buffer.rom_buffer;
    uint32_t capacity = static_cast<uint32_t>(room);
    platform::PageBlock block = platform::allocate_page_block(static_cast<uint64_t>(capacity) + ROM_BUFFER_SLACK);
    if (!block) {
        return false;
    }
    if (buffer.bytes && keep > 0) {
        // Must precede the move below, which frees the old block. The minimum stops the copy at
        // the old block's end when `keep` is larger.
        std::memcpy(block.get(), buffer.bytes.get(), static_cast<size_t>(std::min(keep, rom_buffer_room(image_buffer))));
    }
    buffer.bytes = std::move(block);
    buffer.capacity = capacity;
    return true;
}

bool set_image_aside(ImageBuffer& image_buffer)
{
    // The job may still be reading the block that the swap makes current, and the next image
    // overwrites it.
    image_buffer.digest_job.wait();
    RomBuffer& spare = image_buffer.waiting_image;
    const RomBuffer& current = image_buffer.rom_buffer;
    if (!spare.bytes || spare.capacity < current.capacity) {
        spare.bytes = platform::allocate_page_block(static_cast<uint64_t>(current.capacity) + ROM_BUFFER_SLACK);
        spare.capacity = current.capacity;
        if (!spare.bytes) {
            spare.capacity = 0;
            return false;
        }
    }
    std::swap(image_buffer.rom_buffer, image_buffer.waiting_image);
    return true;
}

void free_rom_buffer(ImageBuffer& image_buffer)
{
    image_buffer.digest_job.wait();
    for (RomBuffer* buffer : {&image_buffer.rom_buffer, &image_buffer.waiting_image}) {
        buffer->bytes.reset();
        buffer->capacity = 0;
    }
}

uint64_t rom_buffer_room(const ImageBuffer& image_buffer)
{
    const RomBuffer& buffer = image_buffer.rom_buffer;
    return buffer.bytes ? static_cast<uint64_t>(buffer.capacity) + ROM_BUFFER_SLACK : 0;
}
