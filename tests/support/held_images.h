// The images a collection holds, wherever they sit: loose, as ZIP or 7z members or inside
// gzip files. Packing moves an image's bytes from a loose file into an archive, so the check
// that nothing was lost counts images, not files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "support/sandbox.h"

namespace testing_support {

// (CRC-32, size) of an image -> how often the collection holds it.
using HeldImages = std::map<std::pair<uint32_t, uint64_t>, int>;

// Every file of the collection: a ZIP or a 7z each member it holds, a gzip file what it holds
// (each told by its content, whatever its name), any other file itself.
HeldImages images_held(const Sandbox& box);

// Every image of `before` is held exactly as often in the collection now (what the run
// made, its lists and logs, is not an image of `before` and is ignored).
::testing::AssertionResult no_image_lost(const HeldImages& before, const Sandbox& box);

// No scratch file of the packing step (".zarn-" in its name) is left in the collection.
::testing::AssertionResult no_scratch_left(const Sandbox& box);

}  // namespace testing_support
