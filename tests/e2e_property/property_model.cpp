/*
 * Predicts, from the files present before a run, which of them count as known images and what the
 * lists, the database and the console must show afterwards. A file has to pass the folder rules,
 * the extension list and the content test before its table entry is counted. Those counts go into
 * ListModel, whose fields carry over from run to run, so it has to be fed once per run and in the
 * order of the runs. Option parsing and name shaping come from the program, while the other rules
 * are written out here a second time.
 */
#include "e2e_property/property_model.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "app/command_line.h"
#include "run/run_settings.h"
#include "rename/name_shaping.h"
#include "romdata/known_rom_table.h"
#include "support/crc_forge.h"

namespace property_test {

namespace {

constexpr size_t SMALLEST_IMAGE = 8192;
// This is 525312 bytes, or 512 KiB plus 1 KiB, and the limit itself is still allowed.
constexpr size_t LARGEST_IMAGE = 0x80400;

// There is no bounds check here, so a caller has to make sure that both bytes exist.
bool ab_at(const std::string& bytes, size_t offset) { return bytes[offset] == 'A' && bytes[offset + 1] == 'B'; }

// The mark may stand at the start, at 0x4000 or at 0x3C000. The later places are read only when
// the image goes on beyond the mark, so a 16384-byte image is tested at offset 0 alone. Offset 0
// has no size check and relies on the caller having refused tiny files.
bool has_cartridge_header(const std::string& bytes)
{
    size_t size = bytes.size();
    if (ab_at(bytes, 0) || (size > 0x4002 && ab_at(bytes, 0x4000)) || (size > 0x3C002 && ab_at(bytes, 0x3C000))) {
        return true;
    }
    // An image without the mark still passes if it is exactly 128 KiB long and has one of two
    // four-byte patterns at offset 64.
    return size == 0x20000 && (bytes.compare(64, 4, "\x44\xEE\x44\x44") == 0 || bytes.compare(64, 4, "\x02\x14\x06\x84") == 0);
}

int entry_of_crc(uint32_t crc)
{
    // The map is built on the first call and kept, since the lookup runs for every file of every
    // case. The first eight characters of a table row are its CRC in hexadecimal. If two rows had
    // the same CRC, the later one would win.
    static const std::unordered_map<uint32_t, int> entries = [] {
        std::unordered_map<uint32_t, int> map;
        for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
            map[static_cast<uint32_t>(std::strtoul(std::string(KNOWN_ROM_TABLE[i], 8).c_str(), nullptr, 16))] = i;
        }
        return map;
    }();
    auto found = entries.find(crc);
    return found == entries.end() ? -1 : found->second;
}

// Only A to Z change, whatever the locale, and all other bytes pass through as they are.
std::string lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// The high byte comes first: 0x12345678 gives the bytes 12 34 56 78.
std::string be32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string copies_line(int entry, int count)
{
    return std::string(known_rom_name(entry)) + " [" + std::to_string(count) + " copies]\n";
}

// True when a folder on the way from the collection to `path` is hidden or stopped by a
// noscan marker (the collection itself is always walked).
bool walk_stops_before(const Tree& tree, const std::string& path)
{
    std::set<std::string> paths;
    for (const auto& file : tree) {
        paths.insert(file.path);
    }
    // Each slash ends one folder on the way down. For "sub/deeper/x.rom" the loop tests "sub" and
    // then "sub/deeper", but never the file's own name, so a hidden file in an open folder is
    // still met.
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        std::string last = folder.substr(folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
        if (last[0] == '.' || paths.count(folder + "/_noscan.Zarn") || paths.count(folder + "/_noscan.ZarnMSX1")) {
            return true;
        }
    }
    return false;
}

}  // namespace

RunSettings settings_for(const std::vector<std::string>& args)
{
    // The first element stands where the program name does in a real argument list. The other
    // pointers borrow the strings of args, which outlive the parsing.
    std::vector<const char*> argv = {"ZarnMSX1"};
    for (const auto& arg : args) {
        argv.push_back(arg.c_str());
    }
    RunSettings rs;
    parse_options(rs, static_cast<int>(argv.size()), argv.data());
    return rs;
}

std::string extension_of(const std::string& name)
{
    size_t dot = name.rfind('.');
    // A name that is all extension, such as ".rom", gives "." and so does "x.", whose last dot has
    // nothing after it.
    return dot == std::string::npos || dot == 0 ? "." : name.substr(dot);
}

bool extension_listed(const std::string& list, const std::string& name)
{
    // The list is cut at its dots: ".rom.mx1." yields ".rom", ".mx1" and a lone ".".
    for (size_t start = list.find('.'); start != std::string::npos;) {
        size_t next = list.find('.', start + 1);
        std::string extension = list.substr(start, next == std::string::npos ? std::string::npos : next - start);
        if (extension == "." ||
            (name.size() >= extension.size() && lower(name.substr(name.size() - extension.size())) == lower(extension))) {
            return true;
        }
        start = next;
    }
    return false;
}

int known_entry_of(const std::string& bytes)
{
    // The size test has to come first, because the header test reads the opening bytes without
    // checking that they are there.
    if (bytes.size() < SMALLEST_IMAGE || bytes.size() > LARGEST_IMAGE || !has_cartridge_header(bytes)) {
        return -1;
    }
    return entry_of_crc(testing_support::crc32_of(bytes.data(), bytes.size()));
}

Tree files_met(const Tree& before, const std::string& extension_list, bool recursive)
{
    Tree met;
    for (const auto& file : before) {
        bool in_start = file.path.find('/') == std::string::npos;
        // Hidden folders and markers matter only below the start. A marker in the collection
        // folder itself stops nothing.
        if (!in_start && (!recursive || walk_stops_before(before, file.path))) {
            continue;
        }
        std::string name = file.path.substr(file.path.rfind('/') + 1);
        if (extension_listed(extension_list, name) && known_entry_of(file.bytes) >= 0) {
            met.push_back(file);
        }
    }
    return met;
}

std::map<int, int> entries_met(const Tree& met)
{
    std::map<int, int> counts;
    for (const auto& file : met) {
        // Every file passed in must be a known image. Any other would be counted under -1, which
        // is no index into the table.
        ++counts[known_entry_of(file.bytes)];
    }
    return counts;
}

std::string inplace_target(const RunSettings& rs, int entry, const std::string& file_name)
{
    std::string shaped = shape_target_name(rs, known_rom_name(entry));
    // This has to be settled before the extension is cut off. If the shaped name were "Game v1.2"
    // and the file were called just that, ".2" would pass for an extension and the result would be
    // "Game v1.2.2".
    if (lower(file_name) == lower(shaped)) {
        return shaped;  // already under its target without an extension, dots and all
    }
    std::string extension = extension_of(file_name);
    return shaped + (extension == "." ? "" : lower(extension));
}

void ListModel::run_met(const std::map<int, int>& met, bool quiet)
{
    console.clear();
    silent.clear();
    // An entry once recorded stays in the lists even when this run does not meet it.
    std::set<int> present = recorded;
    for (const auto& [entry, count] : met) {
        present.insert(entry);
    }
    const std::string session_heading = "Multiple copies of the following were found (this session):\n";
    // With nothing recorded and nothing met, no file is written, so the fields keep their former
    // values.
    if (present.empty()) {
        silent = {"You have ", session_heading};
        return;
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "You have %zu of %d known MSX1 ROMS (0.999.3 BETA)\n\n", present.size(),
                  KNOWN_ROM_COUNT);
    have_list = std::string(" ") + summary;
    // The explicit length of 4 is needed because the text begins with zero bytes, which would
    // otherwise end it at once.
    database = std::string("ZARN") + std::string("\0\0\0\x1f", 4);
    std::string global;
    std::string session;
    int duplicates = 0;
    for (int entry : present) {  // std::set keeps table order
        have_list += std::string(known_rom_name(entry)) + "\n";
        database += be32(static_cast<uint32_t>(std::strtoul(std::string(KNOWN_ROM_TABLE[entry], 8).c_str(), nullptr, 16)));
        int found = met.count(entry) ? met.at(entry) : 0;
        // An entry from an earlier run counts as one copy, however many were met then. Recorded
        // before and found twice now makes 3 copies in the global list but 2 in the session list.
        int have = (recorded.count(entry) ? 1 : 0) + found;
        if (have > 1) {
            ++duplicates;
            global += copies_line(entry, have);
        }
        if (found > 1) {
            session += copies_line(entry, found);
        }
    }
    recorded = present;
    // The session list grows with every run, while the global list is replaced as a whole, and
    // only when there are duplicates. Without them its former text stays.
    dupes_session += session;
    if (duplicates > 0) {
        dupes_global_written = true;
        dupes_global = global;
    }
    // Quiet changes only what is printed. The files and the recorded entries have been brought up
    // to date by now, so this return must stay below those steps.
    if (quiet) {
        silent = {"You have ", session_heading};
        return;
    }
    console.push_back(summary);
    if (!session.empty()) {
        console.push_back(session_heading + session);
    } else {
        silent.push_back(session_heading);
    }
    if (duplicates > 0) {
        console.push_back(std::to_string(duplicates) + " duplicates in total were found (previous + this session)\n");
    }
}

}  // namespace property_test
