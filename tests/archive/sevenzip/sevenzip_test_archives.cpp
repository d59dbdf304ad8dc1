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

// Where a test program cannot run 7z itself (under wine), the host's 7z works for it
// through a folder, ZARN_7Z_EXCHANGE: the program leaves what it would hand 7z under
// requests/ in recording runs (ZARN_7Z_RECORD=1) and finds what 7z made of it under
// made/ and answers/ in the runs after the host answered (make_7z_archives_on_host.sh).
// Everything is filed by a hash of what 7z is given, so an answer serves only the same
// request.
const char* exchange_folder()
{
    const char* folder = std::getenv("ZARN_7Z_EXCHANGE");
    return folder != nullptr && *folder != 0 ? folder : nullptr;
}

bool recording()
{
    const char* record = std::getenv("ZARN_7Z_RECORD");
    return record != nullptr && std::string(record) == "1";
}

// FNV-1a, 64 bits: a name for a request, not a check against tampering.
struct RequestKey {
    uint64_t value = 0xCBF29CE484222325ull;
    void add(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            value = (value ^ bytes[i]) * 0x100000001B3ull;
        }
    }
    void add(const std::string& text)
    {
        uint64_t size = text.size();
        add(&size, sizeof size);
        add(text.data(), text.size());
    }
    std::string hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

std::string key_of_bytes(const std::string& bytes)
{
    RequestKey key;
    key.add(bytes);
    return key.hex();
}

// The host lists and tests each archive it makes along with making it, filed under the
// request's key: an archive this program was handed is looked up by that key.
std::map<std::string, std::string>& make_key_of_archive()
{
    static std::map<std::string, std::string> keys;
    return keys;
}

// What a recording run gets for an archive not made yet: enough bytes that the test goes
// on to its other requests (its own checks fail, which a recording run ignores).
Bytes placeholder_archive() { return Bytes(4096, 0); }

// Writes `files` into `in`, and answers their top-level names in the map's order.
std::vector<std::string> lay_out(const std::map<std::string, Bytes>& files, const std::filesystem::path& in)
{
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
    return tops;
}

Bytes make_through_exchange(const std::filesystem::path& exchange, const std::map<std::string, Bytes>& files,
                            const std::string& switches)
{
    RequestKey key;
    key.add(switches);
    for (const auto& [path, bytes] : files) {
        key.add(path);
        key.add(bytes.data(), bytes.size());
    }
    const std::filesystem::path made = exchange / "made" / (key.hex() + ".7z");
    if (std::filesystem::exists(made)) {
        std::string bytes = testing_support::read_file(made);
        make_key_of_archive()[key_of_bytes(bytes)] = key.hex();
        return Bytes(bytes.begin(), bytes.end());
    }
    if (!recording() || std::filesystem::exists(exchange / "made" / (key.hex() + ".failed"))) {
        return {};  // 7z failed on it, or the host never answered
    }
    const std::filesystem::path request = exchange / "requests" / ("make-" + key.hex());
    if (!std::filesystem::exists(request / "tops")) {
        std::vector<std::string> tops = lay_out(files, request / "in");
        testing_support::write_file(request / "switches", switches);
        std::string lines;
        for (const std::string& top : tops) {
            lines += top + "\n";
        }
        testing_support::write_file(request / "tops", lines);
    }
    return placeholder_archive();
}

// The host's answer to `7z l -slt` (or `7z t`, `suffix` ".t") on the archive; empty when
// there is none yet, in which case a recording run asks for it.
std::optional<std::string> answer_through_exchange(const std::filesystem::path& exchange,
                                                   const std::filesystem::path& archive, const char* suffix)
{
    const std::string key = key_of_bytes(testing_support::read_file(archive));
    auto made = make_key_of_archive().find(key);
    for (const std::string& name : {made != make_key_of_archive().end() ? made->second : key, key}) {
        const std::filesystem::path answer = exchange / "answers" / (name + suffix);
        if (std::filesystem::exists(answer)) {
            return testing_support::read_file(answer);
        }
    }
    if (recording()) {
        const std::filesystem::path request = exchange / "requests" / ("look-" + key + ".7z");
        std::filesystem::create_directories(request.parent_path());
        std::filesystem::copy_file(archive, request, std::filesystem::copy_options::overwrite_existing);
    }
    return std::nullopt;
}

std::vector<ListedMember> parse_listing(const std::string& text);

}  // namespace

bool seven_zip_available()
{
    static const bool available = exchange_folder() != nullptr
                                      ? recording() || std::filesystem::exists(std::filesystem::path(exchange_folder()) / "host-has-7z")
                                      : std::system("command -v 7z >/dev/null 2>&1") == 0;
    return available;
}

Bytes make_7z(const std::map<std::string, Bytes>& files, const std::string& switches)
{
    if (const char* exchange = exchange_folder()) {
        return make_through_exchange(exchange, files, switches);
    }
    testing_support::TempDir temp("zarn7z");
    std::filesystem::path in = temp.path() / "in";
    std::vector<std::string> tops = lay_out(files, in);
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
    if (const char* exchange = exchange_folder()) {
        return parse_listing(answer_through_exchange(exchange, archive, ".slt").value_or(""));
    }
    std::string command = "7z l -slt " + quoted(archive.string()) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char piece[4096];
    while (size_t got = fread(piece, 1, sizeof piece, pipe)) {
        text.append(piece, got);
    }
    pclose(pipe);
    return parse_listing(text);
}

bool test_with_7z(const std::filesystem::path& archive)
{
    if (const char* exchange = exchange_folder()) {
        return answer_through_exchange(exchange, archive, ".t").value_or("") == "0\n";
    }
    return std::system(("7z t " + quoted(archive.string()) + " >/dev/null 2>&1").c_str()) == 0;
}

namespace {

std::vector<ListedMember> parse_listing(const std::string& text)
{
    std::vector<ListedMember> members;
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

}  // namespace

Bytes patch_plain_header(const Bytes& archive, const std::function<void(Bytes& header)>& edit)
{
    if (archive.size() < 32) {
        return archive;
    }
    uint64_t offset = get_le(archive, 12, 8);
    uint64_t size = get_le(archive, 20, 8);
    // Not an archive with a header to edit (a recording run's placeholder): as it is.
    if (size == 0 || offset > archive.size() - 32 || size > archive.size() - 32 - offset) {
        return archive;
    }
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
