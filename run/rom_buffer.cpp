#include "run/rom_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "run/messages.h"
#include "run/run_settings.h"

void ensure_rom_buffer(RunSettings& rs, uint32_t size)
{
    RomBuffer& buffer = rs.rom_buffer;
    if (size < buffer.capacity && buffer.bytes) {
        return;
    }
    buffer.bytes.reset();
    uint64_t block_size = static_cast<uint64_t>(size) + ROM_BUFFER_SLACK;
    buffer.bytes.reset(new (std::nothrow) uint8_t[block_size]);
    if (!buffer.bytes) {
        emit_message(rs, "Oops. No memory! Trying to shutdown\n");
    }
    buffer.capacity = size;
}

bool grow_rom_buffer_keeping(RunSettings& rs, uint64_t room, uint64_t keep)
{
    if (room <= rom_buffer_room(rs)) {
        return true;
    }
    if (room > UINT32_MAX) {
        return false;
    }
    uint32_t capacity = static_cast<uint32_t>(room);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[static_cast<uint64_t>(capacity) + ROM_BUFFER_SLACK]);
    if (!block) {
        return false;
    }
    if (rs.rom_buffer.bytes && keep > 0) {
        std::memcpy(block.get(), rs.rom_buffer.bytes.get(), static_cast<size_t>(std::min(keep, rom_buffer_room(rs))));
    }
    rs.rom_buffer.bytes = std::move(block);
    rs.rom_buffer.capacity = capacity;
    return true;
}

void free_rom_buffer(RunSettings& rs)
{
    rs.rom_buffer.bytes.reset();
    rs.rom_buffer.capacity = 0;
}

uint64_t rom_buffer_room(const RunSettings& rs)
{
    return rs.rom_buffer.bytes ? static_cast<uint64_t>(rs.rom_buffer.capacity) + ROM_BUFFER_SLACK : 0;
}
