#include "platform/file_identity.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/path_pieces.h"

namespace platform {

namespace {

// Links followed from a dangling one before the path counts as no place for a file.
constexpr int LINKS_FOLLOWED_MAX = 8;

// The path a symbolic link leads to, relative to the current directory; "" when it
// cannot be read.
std::string link_target(const std::string& link)
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            return "";
        }
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string target(buffer.data(), static_cast<size_t>(length));
            return !target.empty() && target.front() == '/' ? target : folder_of(link) + target;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

FileIdentity file_identity(const std::string& path)
{
    FileIdentity identity;
    std::string place = path;
    for (int links = 0; links <= LINKS_FOLLOWED_MAX && !place.empty(); ++links) {
        struct stat status{};
        if (stat(place.c_str(), &status) == 0) {
            if (S_ISREG(status.st_mode)) {
                identity.kind = FileIdentity::Kind::FILE;
                identity.device = static_cast<uint64_t>(status.st_dev);
                identity.index = static_cast<uint64_t>(status.st_ino);
            }
            return identity;
        }
        if (errno != ENOENT) {
            return identity;
        }
        struct stat link_status{};
        if (lstat(place.c_str(), &link_status) == 0 && S_ISLNK(link_status.st_mode)) {
            place = link_target(place);  // a dangling link: opening it makes its target
            continue;
        }
        std::string name = name_of(place);
        std::string folder = folder_of(place);
        struct stat folder_status{};
        if (name.empty() || name == "." || name == ".." ||
            stat(folder.empty() ? "." : folder.c_str(), &folder_status) != 0 || !S_ISDIR(folder_status.st_mode)) {
            return identity;
        }
        identity.kind = FileIdentity::Kind::ABSENT;
        identity.device = static_cast<uint64_t>(folder_status.st_dev);
        identity.index = static_cast<uint64_t>(folder_status.st_ino);
        identity.name = name;
        return identity;
    }
    return identity;
}

}  // namespace platform
