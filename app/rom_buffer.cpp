/*
 * Manages the single image buffer kept in RunSettings.
 */
#include "app/rom_buffer.h"

#include <new>

#include "app/messages.h"
#include "app/run_settings.h"

void ensure_rom_buffer(RunSettings& rs, uint32_t size)
{
    RomBuffer& buffer = rs.rom_buffer;
    if (size < buffer.capacity && buffer.bytes) {
        return;
    }
    // Released before allocating, so two blocks are never held together; the old contents are
    // lost.
    buffer.bytes.reset();
    // Widened to 64 bits first, so adding the slack cannot wrap.
    uint64_t block_size = static_cast<uint64_t>(size) + ROM_BUFFER_SLACK;
    buffer.bytes.reset(new (std::nothrow) uint8_t[block_size]);
    if (!buffer.bytes) {
        emit_message(rs, "Oops. No memory! Trying to shutdown\n");
    }
    buffer.capacity = size;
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
