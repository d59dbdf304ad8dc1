#include "sevenzip_test_archives.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "support/temp_dir.h"

namespace sevenzip_testing {

namespace {

std::string quoted(const std::string& text) { return "'" + text + "'"; }

uint32_t crc_of(const uint8_t* bytes, size_t size)
{
    return static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(size)));
}

void put_le(Bytes& bytes, size_t at, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t get_le(const Bytes& bytes, size_t at, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

}  // namespace

bool seven_zip_available()
{
    static const bool available = std::system("command -v 7z >/dev/null 2>&1") == 0;
    return available;
}

Bytes make_7z(const std::map<std::string, Bytes>& files, const std::string& switches)
{
    testing_support::TempDir temp("zarn7z");
    std::filesystem::path in = temp.path() / "in";
    std::filesystem::create_directories(in);
    std::vector<std::string> tops;
    std::set<std::string> seen;
    for (const auto& [path, bytes] : files) {
        std::filesystem::path target = in / path;
        if (!path.empty() && path.back() == '/') {
            std::filesystem::create_directories(target);
        } else {
            std::filesystem::create_directories(target.parent_path());
            testing_support::write_file(target, bytes);
        }
        std::string top = path.substr(0, path.find('/'));
        if (seen.insert(top).second) {
            tops.push_back(top);
        }
    }
    std::string command = "cd " + quoted(in.string()) + " && 7z a -bd -y " + switches + " ../out.7z";
    for (const std::string& top : tops) {
        command += " " + quoted(top);
    }
    command += " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::string bytes = testing_support::read_file(temp.path() / "out.7z");
    return Bytes(bytes.begin(), bytes.end());
}

std::vector<ListedMember> list_with_7z(const std::filesystem::path& archive)
{
    std::string command = "7z l -slt " + quoted(archive.string()) + " 2>/dev/null";
    std::vector<ListedMember> members;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return members;
    }
    std::string text;
    char piece[4096];
    while (size_t got = fread(piece, 1, sizeof piece, pipe)) {
        text.append(piece, got);
    }
    pclose(pipe);
    size_t start = text.find("\n----------\n");
    if (start == std::string::npos) {
        return members;
    }
    std::istringstream lines(text.substr(start + 12));
    std::string line;
    while (std::getline(lines, line)) {
        auto value = [&](const char* key) -> std::optional<std::string> {
            std::string prefix = std::string(key) + " = ";
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
            if (line == std::string(key) + " =") {
                return std::string();
            }
            return std::nullopt;
        };
        if (auto path = value("Path")) {
            members.emplace_back();
            members.back().path = *path;
        } else if (members.empty()) {
            continue;
        } else if (auto size = value("Size")) {
            members.back().size = std::stoull(*size);
        } else if (auto crc = value("CRC")) {
            if (!crc->empty()) {
                members.back().crc = static_cast<uint32_t>(std::stoul(*crc, nullptr, 16));
            }
        } else if (auto attributes = value("Attributes")) {
            members.back().is_folder = !attributes->empty() && (*attributes)[0] == 'D';
        }
    }
    return members;
}

bool test_with_7z(const std::filesystem::path& archive)
{
    return std::system(("7z t " + quoted(archive.string()) + " >/dev/null 2>&1").c_str()) == 0;
}

Bytes patch_plain_header(const Bytes& archive, const std::function<void(Bytes& header)>& edit)
{
    uint64_t offset = get_le(archive, 12, 8);
    uint64_t size = get_le(archive, 20, 8);
    size_t start = static_cast<size_t>(32 + offset);
    Bytes header(archive.begin() + static_cast<std::ptrdiff_t>(start),
                 archive.begin() + static_cast<std::ptrdiff_t>(start + size));
    edit(header);
    Bytes patched(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(start));
    patched.insert(patched.end(), header.begin(), header.end());
    put_le(patched, 20, header.size(), 8);
    put_le(patched, 28, crc_of(header.data(), header.size()), 4);
    put_le(patched, 8, crc_of(patched.data() + 12, 20), 4);
    return patched;
}

Bytes encode_number(uint64_t value)
{
    // With `extra` bytes after it, the first byte keeps 7 - extra bits of the value: 7 + 7
    // * extra bits in all.
    for (int extra = 0; extra < 8; ++extra) {
        if (value < (1ull << (7 * (extra + 1)))) {
            Bytes bytes(1 + extra);
            uint8_t marker = static_cast<uint8_t>(0xFF00 >> extra);
            bytes[0] = static_cast<uint8_t>(marker | (value >> (8 * extra)));
            for (int i = 0; i < extra; ++i) {
                bytes[1 + i] = static_cast<uint8_t>(value >> (8 * i));
            }
            return bytes;
        }
    }
    Bytes bytes(9);
    bytes[0] = 0xFF;
    for (int i = 0; i < 8; ++i) {
        bytes[1 + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    return bytes;
}

bool replace_first(Bytes& bytes, const Bytes& from, const Bytes& to)
{
    for (size_t i = 0; from.size() <= bytes.size() && i <= bytes.size() - from.size(); ++i) {
        if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                        bytes.begin() + static_cast<std::ptrdiff_t>(i + from.size()));
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(i), to.begin(), to.end());
            return true;
        }
    }
    return false;
}

Bytes compressible_bytes(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    const std::string words = "MSX cartridge image " + std::to_string(seed) + " ";
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(words[(i / 7 + i) % words.size()]);
    }
    return bytes;
}

}  // namespace sevenzip_testing
