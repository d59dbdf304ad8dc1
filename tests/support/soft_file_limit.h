// A lower limit of open file handles for a stretch of a test: the process, and every
// program it starts (which inherits the limit), can then open only so many files at once.
#pragma once

#include <cstdint>

namespace testing_support {

class SoftFileLimit {
public:
    // Lowers the soft limit to `most` handles (never raises it); the old limit comes back
    // when the object goes.
    explicit SoftFileLimit(uint64_t most);
    ~SoftFileLimit();
    SoftFileLimit(const SoftFileLimit&) = delete;
    SoftFileLimit& operator=(const SoftFileLimit&) = delete;

private:
    uint64_t old_soft_ = 0;
    bool lowered_ = false;
};

}  // namespace testing_support
