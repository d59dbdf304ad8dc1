// The image buffer of the run: the one growable block that holds the image under
// examination. Its functions never print; a caller that needs the block reports its lack.
#pragma once

#include <cstdint>

#include "platform/page_block.h"
#include "run/background_job.h"

// Room kept beyond the requested size.
inline constexpr uint32_t ROM_BUFFER_SLACK = 0x10000;

// The block is `capacity` + ROM_BUFFER_SLACK bytes long, so an image of `capacity` bytes
// fits with room to spare; see ensure_rom_buffer. The block starts on a page boundary:
// images are read straight into it, and the kernel copies into an aligned address fastest
// (platform/page_block.h).
struct RomBuffer {
    platform::PageBlock bytes;  // null when there is no block
    uint32_t capacity = 0;      // size of the last request that made the block
};

// The buffer as a part of the run record (run_settings.h), with the image set aside while
// a second thread computes its SHA-1 (scan/identify.h): the walk reads the next image
// into `rom_buffer` meanwhile.
struct ImageBuffer {
    RomBuffer rom_buffer;
    RomBuffer waiting_image;   // the image whose digest `digest_job` computes
    BackgroundJob digest_job;  // declared after the block it reads, so it ends first
};

// The message of a request that found no memory; the callers of ensure_rom_buffer and
// grow_rom_buffer_keeping emit it.
inline constexpr const char* NO_MEMORY_MESSAGE = "Oops. No memory! Trying to shutdown\n";

// Makes the buffer able to take an image of `size` bytes. A request below the current
// capacity keeps the block and its contents; any other request (also one equal to the
// capacity) makes a new block of size + ROM_BUFFER_SLACK bytes, contents lost. Answers
// false when memory runs out: the buffer then has no block, and a later request tries the
// allocation again, whatever its size.
bool ensure_rom_buffer(ImageBuffer& buffer, uint32_t size);

// Makes the block at least `room` bytes long while keeping its first `keep` bytes (used
// when a split image is joined and the next part does not fit). The block then again has
// ROM_BUFFER_SLACK bytes beyond its capacity. Answers false, with the block unchanged,
// when memory runs out.
bool grow_rom_buffer_keeping(ImageBuffer& buffer, uint64_t room, uint64_t keep);

// Sets the image in the buffer aside: its block becomes `waiting_image`, and the buffer
// takes the block set aside before (or a new one) of at least the same room, contents
// unset. A digest job still under way is waited for first. Answers false, with nothing
// changed, when memory runs out.
bool set_image_aside(ImageBuffer& buffer);

// Releases the blocks, once a digest job under way has ended (the driver does this after
// the walk).
void free_rom_buffer(ImageBuffer& buffer);

// The room of the current block in bytes (0 when there is none).
uint64_t rom_buffer_room(const ImageBuffer& buffer);
