/*
 * Holds the process's soft RLIMIT_NOFILE down for the life of an object, writing the hard limit
 * back as it was read.
 */
#include "support/soft_file_limit.h"

#include <stdexcept>
#include <sys/resource.h>

namespace testing_support {

SoftFileLimit::SoftFileLimit(uint64_t most)
{
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        throw std::runtime_error("cannot read the limit of open files");
    }
    old_soft_ = limit.rlim_cur;
    // With `most` 64, a soft limit of 32 stays and `lowered_` remains false, so the destructor
    // changes nothing.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= most) {
        return;
    }
    limit.rlim_cur = most;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        throw std::runtime_error("cannot lower the limit of open files");
    }
    lowered_ = true;
}

SoftFileLimit::~SoftFileLimit()
{
    struct rlimit limit {};
    if (lowered_ && getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = old_soft_;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace testing_support
