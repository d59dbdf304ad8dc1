// A scratch folder on another file system than the temporary folders of the tests: under
// /dev/shm, which is a tmpfs of its own, so that a rename into it fails with EXDEV and a
// move has to copy. Removed with its contents when the object goes away.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace fault_test {

class OtherDeviceFolder {
public:
    // `beside` is a folder on the tests' own file system, to compare devices with.
    explicit OtherDeviceFolder(const std::filesystem::path& beside);
    ~OtherDeviceFolder();
    OtherDeviceFolder(const OtherDeviceFolder&) = delete;
    OtherDeviceFolder& operator=(const OtherDeviceFolder&) = delete;

    // Empty when the folder could be made on another device; otherwise why not.
    const std::string& unusable() const { return unusable_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::string unusable_;
};

// The sandbox's collection and `other`'s files (under "(other device)/"), as one tree for
// nothing_lost.
std::vector<testing_support::TreeFile> whole_tree(const testing_support::Sandbox& box, const OtherDeviceFolder& other);

}  // namespace fault_test
