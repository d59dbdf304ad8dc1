#include "e2e_faults/other_device.h"

#include <cstdlib>
#include <sys/stat.h>

namespace fault_test {

OtherDeviceFolder::OtherDeviceFolder(const std::filesystem::path& beside)
{
    std::string pattern = "/dev/shm/zarn-other-device-XXXXXX";
    struct stat here {}, there {};
    if (stat(beside.c_str(), &here) != 0 || mkdtemp(pattern.data()) == nullptr) {
        unusable_ = "/dev/shm cannot take a folder";
        return;
    }
    path_ = pattern;
    if (stat(path_.c_str(), &there) != 0 || there.st_dev == here.st_dev) {
        unusable_ = "/dev/shm is on the same file system as " + beside.string();
    }
}

OtherDeviceFolder::~OtherDeviceFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

}  // namespace fault_test
