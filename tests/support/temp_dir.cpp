/*
 * Ties a scratch directory to an object's life and moves whole files in binary mode, so bytes pass
 * unchanged. Writing creates missing parent folders first, and a file that cannot be opened ends
 * in an exception. The text reader builds on the raw one and reports bad line ends as test
 * failures without stopping.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/unique_dir.h"

#include <gtest/gtest.h>

namespace testing_support {

TempDir::TempDir(const std::string& prefix)
{
    path_ = make_unique_dir(std::filesystem::temp_directory_path(), prefix);
}

TempDir::~TempDir()
{
    if (std::getenv("ZARN_KEEP_TEMP") != nullptr) {
        return;
    }
    // Failures land here because an exception leaving a destructor would end the process.
    std::error_code ignored;
    // Tests may leave read-only folders behind; give write access back first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // is_directory follows links, and so does permissions: without the symlink test, a link
        // could change a folder outside this tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    // A bare file name has no parent, so there is nothing to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace testing_support

namespace testing_support {

std::string read_text_file(const std::filesystem::path& path)
{
    std::string bytes = read_file(path);
#ifdef _WIN32
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            if (i == 0 || bytes[i - 1] != '\r') {
                ADD_FAILURE() << path.string() << ": a line end without CR at byte " << i;
            } else {
                // For "a\r\n", `text` is "a\r" here; dropping the CR and then adding the LF gives
                // "a\n". A CR without an LF after it stays.
                text.pop_back();
            }
        }
        text += bytes[i];
    }
    return text;
#else
    return bytes;
#endif
}

}  // namespace testing_support
