// Writing a new file that takes nobody's name until it is whole.
//
// A file that is to replace nothing (a packed archive beside the image it holds) is first
// written under a fresh name beside its target, "<target>.zarn-pack-<n>" with the first n
// from 0 up (at most 100 tries) whose name is free, created exclusively so that nothing of
// that name is ever opened or emptied. Every byte is written, flushed to the device and
// the file closed before the caller looks at it; the caller then reads it back and gives
// it its name with move_file (file_system.h), which never replaces an existing file. No
// list of image extensions matches such a name.
//
// Not for dry runs: a stream opened for writing there writes nowhere, so the caller plans
// the step instead (dry_run.h).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes `size` bytes of `bytes` as a new file beside `target` (same folder) and sets
// `fresh` to its name. Answers false when no fresh name could be created, or a write, the
// flush or the close failed (a full disk, a file-size limit, a read-only folder); then the
// partial file has been removed and `fresh` is empty.
bool write_fresh_file_beside(const std::string& target, const void* bytes, size_t size, std::string& fresh);

}  // namespace platform
