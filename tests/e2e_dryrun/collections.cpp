/*
 * Sets up the collections that the dry-run tests plan and then really run, and reduces a sandbox
 * to a state that can be compared with a plan. step_collections gives titles, command words and
 * expected step kinds; write_collection looks up the files under the same title and writes them
 * with any configuration. Entries are chosen by searching the built-in table, so the images follow
 * its contents. user_tree drops the program's own text files, and state_of builds on it.
 */
#include "e2e_dryrun/collections.h"

#include <map>

#include "archive/rar/rar_test_archive.h"
#include "rename/name_shaping.h"
#include "romdata/known_rom_table.h"
#include "run/run_settings.h"
#include "support/images.h"
#include "zip_test_writer.h"

namespace dry_run_test {

using namespace testing_support;

namespace {

// Compared with the whole path, so these names count as output only at the top of the collection;
// a file of the same name in a subfolder stays a user file.
const char* const OUTPUT_FILES[] = {"MSX1Have.txt", "MSX1Miss.txt", "MSX1DupesG.txt", "MSX1DupesL.txt", "MSX1Scan.txt",
                                    "MSX1Log.txt",  "MSX1Msgs.txt", "Zarn_ZIP.txt",   "Zarn_RAR.txt"};

bool is_output_file(const std::string& path)
{
    for (const char* name : OUTPUT_FILES) {
        if (path == name) {
            return true;
        }
    }
    return false;
}

Bytes zip_holding(const std::string& name, const Bytes& data)
{
    TestMember m;
    m.name = name;
    m.data = data;
    m.deflate = true;
    TestArchive archive;
    archive.members = {m};
    return build_zip(archive);
}

Bytes rar_holding(const std::string& name, const Bytes& data) { return rar_test::make_archive({rar_test::stored_entry(name, data)}); }

// The files of each collection, by title.
std::map<std::string, std::vector<std::pair<std::string, Bytes>>> collection_files()
{
    std::map<std::string, std::vector<std::pair<std::string, Bytes>>> files;
    int konami = entry_with("(Konami)");
    auto [clash_a, clash_b] = entries_clashing_under("forcexbox");
    // Not the Konami entry and none of the clashing ones, so that each image has one road.
    int plain = konami == 0 || clash_a == 0 || clash_b == 0 ? 7 : 0;
    // The other entries are counted from plain so that they stay apart: with plain 0 the taken
    // target is entry 1, the ZIP member 2 and the RAR member 3; with plain 7 they are 8, 9 and 10.
    int taken = plain + 1;
    // The key must equal the title in step_collections, or the lookup in write_collection throws.
    files["rename dirs forcexbox"] = {
        {"k.rom", make_known_image(konami, 16384, 1)},
        {"a.rom", make_known_image(plain, 16384, 2)},
        {"b.rom", make_known_image(plain, 16384, 2)},   // the same bytes again
        {"c.rom", make_known_image(plain, 16384, 3)},   // other bytes, the same CRC
        {"t.rom", make_known_image(taken, 16384, 4)},
        {"MSX1Ren/" + shape_target_name([] { RunSettings rs; rs.opt_forcexbox = true; return rs; }(), known_name_at(taken)) + ".rom",
         make_image(16384, 5)},  // its target is taken before the run
        {"clash1.rom", make_known_image(clash_a, 16384, 6)},
        {"clash2.rom", make_known_image(clash_b, 16384, 7)},
        {"u.rom", make_image(16384, 8)},
        {"small.rom", make_image(100, 9)},
        {"z.zip", zip_holding("GAME.ROM", make_known_image(plain + 2, 16384, 10))},
        {"r.rar", rar_holding("game.rom", make_known_image(plain + 3, 16384, 11))},
        {"broken.zip", Bytes(300, 0x42)},
    };
    // inplace: "0.rom" finds its target held by an image that moves on to its own name
    // later in the same pass, so it is parked and takes the name in the second pass.
    int parked = entry_with("Zanac");
    // Any entry but the parked one will do. The rest follow from it: holder 0 gives named 2, the
    // three x images entry 3 and the ZIP member entry 4; holder 1 moves each up by one.
    int holder = parked == 0 ? 1 : 0;
    int named = holder + 2;
    // x1, x2 and x3 belong to one entry but hold different bytes, so they compete for one name and
    // give the run its duplicates.
    files["inplace parked"] = {
        {"0.rom", make_known_image(parked, 16384, 1)},
        {known_name_at(parked) + ".rom", make_known_image(holder, 16384, 2)},
        {known_name_at(named) + ".rom", make_known_image(named, 16384, 3)},  // already named
        {"x1.rom", make_known_image(named + 1, 16384, 4)},
        {"x2.rom", make_known_image(named + 1, 16384, 5)},
        {"x3.rom", make_known_image(named + 1, 16384, 6)},
        {"u.rom", make_image(16384, 7)},
        {"z.zip", zip_holding("a.rom", make_known_image(named + 2, 16384, 8))},
    };
    // x.rom keeps its name when moved, and a different image already holds that name in MSX1Ren.
    // y.rom and the RAR have free targets.
    files["move taken"] = {
        {"x.rom", make_known_image(4, 16384, 1)},
        {"MSX1Ren/x.rom", make_image(16384, 2)},
        {"y.rom", make_known_image(5, 16384, 3)},
        {"r.rar", rar_holding("game.rom", make_known_image(6, 16384, 4))},
    };
    return files;
}

}  // namespace

int entry_with(const std::string& piece)
{
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        if (std::string(known_rom_name(i)).find(piece) != std::string::npos) {
            return i;
        }
    }
    return -1;
}

// Shapes each name and remembers the first index that gave the result. If entries 4 and 9 shape
// alike and have different CRCs, the answer is {4, 9}. Equal CRCs are passed over, since such rows
// stand for the same image and would not compete as two.
std::pair<int, int> entries_clashing_under(const std::string& word)
{
    RunSettings rs;
    // Any other word leaves both options off, and names are then compared as the default settings
    // shape them.
    rs.opt_force63 = word == "force63";
    rs.opt_forcexbox = word == "forcexbox";
    std::map<std::string, int> first_with;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        std::string shaped = shape_target_name(rs, known_rom_name(i));
        // emplace leaves an existing element alone, so `at` points to the earliest entry with this
        // shaped name.
        auto [at, fresh] = first_with.emplace(shaped, i);
        if (!fresh && known_crc_at(at->second) != known_crc_at(i)) {
            return {at->second, i};
        }
    }
    return {-1, -1};
}

std::vector<StepCollection> step_collections()
{
    // The last list of each row is what the test demands of the plan, so a change to the files
    // must still produce each kind named here.
    return {
        {"rename dirs forcexbox", {"rename", "dirs", "forcexbox"}, "[MSX1]\n(Konami):Konami/Games\n", {"mkdir", "move", "dupe"}},
        {"inplace parked", {"inplace"}, "", {"move", "dupe", "keep"}},
        {"move taken", {"move"}, "", {"mkdir", "move", "dupe"}},
    };
}

void write_collection(const Sandbox& box, const StepCollection& c)
{
    const auto files = collection_files();
    for (const auto& [path, bytes] : files.at(c.title)) {
        box.write(path, bytes);
    }
    // No file is written for an empty configuration, so the run meets a missing ZarnInfo.cfg and
    // not an empty one.
    if (!c.config.empty()) {
        box.write_program_file("ZarnInfo.cfg", c.config);
    }
}

std::vector<TreeFile> user_tree(const Sandbox& box)
{
    std::vector<TreeFile> files = box.tree();
    std::erase_if(files, [](const TreeFile& file) { return is_output_file(file.path); });
    return files;
}

CollectionState state_of(const Sandbox& box)
{
    CollectionState state;
    for (const TreeFile& file : user_tree(box)) {
        // Content is written as decimal CRC and size, such as 305419896:16384, so a file that only
        // changes its path keeps its value.
        state.files[file.path] = std::to_string(file.crc) + ":" + std::to_string(file.size);
    }
    // Folders are read separately because the file list cannot show an empty one, and a plan has
    // mkdir steps to account for.
    state.dirs = directories_below(box.collection());
    return state;
}

}  // namespace dry_run_test
