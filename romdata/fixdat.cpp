#include "romdata/fixdat.h"

#include <vector>

#include "dat/dat_writer.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "romdata/table_view.h"
#include "run/messages.h"
#include "run/names.h"
#include "run/run_settings.h"

namespace {

// How much of an existing file is read to find the fixdat's header: the XML declaration,
// "<datafile>" and the header's name come first, within a few hundred bytes.
constexpr size_t FIXDAT_HEAD_READ = 4096;

}  // namespace

DatHeader fixdat_header(const std::string& date)
{
    DatHeader header;
    header.name = program_name() + " fixdat";
    header.description = std::string(SYSTEM_NAME) + " ROMs missing from the collection";
    // The date tells one fixdat from a later one, which is what a DAT's version is for.
    header.version = date;
    header.date = date;
    header.author = program_name();
    return header;
}

bool is_fixdat_file(const std::string& path)
{
    platform::FileStream existing;
    if (!existing.open(path, "rb")) {
        return false;
    }
    std::string head(FIXDAT_HEAD_READ, '\0');
    head.resize(existing.read(head.data(), head.size()));
    size_t header_end = head.find("</header>");
    size_t name = head.find("<name>" + xml_escaped(fixdat_header("").name) + "</name>");
    return head.compare(0, 5, "<?xml") == 0 && head.find("<datafile") != std::string::npos &&
           header_end != std::string::npos && name < header_end;
}

void write_fixdat(RunSettings& rs, const std::function<bool(int)>& is_excluded, const std::string& date)
{
    const std::string& path = *rs.fixdat_file;
    std::vector<DatEntry> missing;
    int without_size = 0;
    for (int i = 0; i < known_rom_count(); ++i) {
        if (rs.have_count[i] == 0 && !is_excluded(i)) {
            DatEntry entry = known_rom_as_dat_entry(i);
            if (entry.size < 0) {
                ++without_size;
            } else {
                missing.push_back(std::move(entry));
            }
        }
    }
    if (missing.empty()) {
        // A DAT needs a game: an empty one is refused by other tools and by --dat alike.
        emit_message(rs, without_size == 0 ? "No fixdat written to %s: the collection misses nothing\n"
                                           : "No fixdat written to %s: no missing entry has a known size\n",
                     path.c_str());
        return;
    }
    if (without_size > 0) {
        emit_message(rs, "%d missing entries are left out of the fixdat %s: their sizes are not known\n", without_size,
                     path.c_str());
    }
    // As with the report: a mistyped name must never cost the user an image, a DAT, a log
    // or anything else that is not an earlier fixdat.
    platform::DirEntry existing;
    if (platform::stat_entry(path, existing) && !is_fixdat_file(path)) {
        emit_message(rs, "Cannot write the fixdat %s (it would replace a file that is not a fixdat)\n", path.c_str());
        rs.write_failed = true;
        return;
    }
    // A text stream: the platform's line ends, as every other list the program writes.
    platform::FileStream file;
    bool written = file.open(path, "w") && file.write_text(format_dat(fixdat_header(date), missing));
    if (!file.is_open() || !file.close() || !written) {
        emit_message(rs, "Cannot write %s\n", path.c_str());
        rs.write_failed = true;
    }
}
