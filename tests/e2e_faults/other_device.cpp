/*
 * Makes a scratch folder on a different file system from a given one and lists its files together
 * with a sandbox's. When the constructor cannot provide such a folder it records the reason in
 * unusable_, so callers check unusable() before they rely on path(). The destructor goes by path_
 * alone.
 */
#include "e2e_faults/other_device.h"

#include <cstdlib>

#ifdef _WIN32
#include "support/unique_dir.h"
#else
#include <sys/stat.h>
#endif

namespace fault_test {

#ifdef _WIN32

// Windows: a drive of its own, named by ZARN_OTHER_VOLUME (scripts/test-windows maps one
// in wine's prefix to a folder on another file system).
OtherDeviceFolder::OtherDeviceFolder(const std::filesystem::path& beside)
{
    const char* root = std::getenv("ZARN_OTHER_VOLUME");
    if (root == nullptr || *root == '\0') {
        unusable_ = "needs ZARN_OTHER_VOLUME, a drive on another file system";
        return;
    }
    if (std::filesystem::path(root).root_name() == beside.root_name()) {
        unusable_ = std::string(root) + " is the drive of " + beside.string();
        return;
    }
    try {
        path_ = testing_support::make_unique_dir(root, "zarn-other-device");
    } catch (const std::exception&) {
        unusable_ = std::string(root) + " cannot take a folder";
    }
}

#else

OtherDeviceFolder::OtherDeviceFolder(const std::filesystem::path& beside)
{
    std::string pattern = "/dev/shm/zarn-other-device-XXXXXX";
    struct stat here {}, there {};
    // The stat comes first, so no folder is made when `beside` cannot be examined. mkdtemp
    // replaces the X's inside `pattern` itself, which then holds the real name.
    if (stat(beside.c_str(), &here) != 0 || mkdtemp(pattern.data()) == nullptr) {
        unusable_ = "/dev/shm cannot take a folder";
        return;
    }
    // Set before the device check, so that a folder rejected below is still removed by the
    // destructor.
    path_ = pattern;
    if (stat(path_.c_str(), &there) != 0 || there.st_dev == here.st_dev) {
        unusable_ = "/dev/shm is on the same file system as " + beside.string();
    }
}

#endif

OtherDeviceFolder::~OtherDeviceFolder()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

std::vector<testing_support::TreeFile> whole_tree(const testing_support::Sandbox& box, const OtherDeviceFolder& other)
{
    auto files = box.tree();
    for (auto file : box.tree(other.path())) {
        // The prefix keeps a.rom here distinct from a.rom in the collection.
        file.path = "(other device)/" + file.path;
        files.push_back(file);
    }
    return files;
}

}  // namespace fault_test
