// A fresh, empty temporary directory that is removed with everything in it when the
// object goes away (kept when the environment variable ZARN_KEEP_TEMP is set, for
// looking at what a failing test left).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zarn");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers.
void write_file(const std::filesystem::path& path, const std::string& bytes);
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::string read_file(const std::filesystem::path& path);
// A text file the program wrote, with LF line ends: on Windows every line end must be
// CR LF (a test failure names any that is not), and the CRs are taken out; elsewhere the
// bytes as they are.
std::string read_text_file(const std::filesystem::path& path);

}  // namespace testing_support
