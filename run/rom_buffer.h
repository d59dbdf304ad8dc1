// The image buffer of the run (RunSettings::rom_buffer).
#pragma once

#include <cstdint>

struct RunSettings;

// Room kept beyond the requested size.
inline constexpr uint32_t ROM_BUFFER_SLACK = 0x10000;

// Makes the buffer able to take an image of `size` bytes. A request below the current
// capacity keeps the block and its contents; any other request (also one equal to the
// capacity) makes a new block of size + ROM_BUFFER_SLACK bytes, contents lost. When memory
// runs out, "Oops. No memory! Trying to shutdown\n" is emitted and the buffer has no block;
// a later request then tries the allocation again, whatever its size.
void ensure_rom_buffer(RunSettings& rs, uint32_t size);

// Makes the block at least `room` bytes long while keeping its first `keep` bytes (used
// when a split image is joined and the next part does not fit). The block then again has
// ROM_BUFFER_SLACK bytes beyond its capacity. Answers false, with the block unchanged,
// when memory runs out.
bool grow_rom_buffer_keeping(RunSettings& rs, uint64_t room, uint64_t keep);

// Releases the block (the driver does this after the walk).
void free_rom_buffer(RunSettings& rs);

// The room of the current block in bytes (0 when there is none).
uint64_t rom_buffer_room(const RunSettings& rs);
