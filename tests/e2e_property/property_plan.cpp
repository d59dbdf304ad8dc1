/*
 * Turns a seed into a random test case: a collection of files, perhaps a config file, and a series
 * of runs with their options. The Planner makes all its random choices with one generator, so
 * adding, dropping or moving a draw changes everything planned after it. Its steps build on each
 * other through the pool of table entries, the extension list, the images made so far and the
 * planned runs. The model's own functions are used to find target names and to recognise images.
 */
#include "e2e_property/property_plan.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>

#include "run/run_settings.h"
#include "rename/name_shaping.h"
#include "romdata/known_rom_table.h"
#include "support/crc_forge.h"
#include "support/images.h"

namespace property_test {

namespace {

using testing_support::known_crc_at;

std::string as_text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Groups of entries whose target names become one under the option `word`.
std::vector<std::vector<int>> clashing_entries(const char* word)
{
    // The clash depends on how the program shortens names under this option, so the groups are
    // found by shaping the whole table and not from a fixed list.
    RunSettings rs = settings_for({"rename", word});
    std::map<std::string, std::vector<int>> by_target;
    for (int i = 0; i < KNOWN_ROM_COUNT; ++i) {
        by_target[shape_target_name(rs, known_rom_name(i))].push_back(i);
    }
    std::vector<std::vector<int>> groups;
    for (auto& [target, entries] : by_target) {
        // A target reached by a single entry is no clash.
        if (entries.size() > 1) {
            groups.push_back(entries);
        }
    }
    return groups;
}

struct Planner {
    std::mt19937 rng;
    PlannedCase plan;
    // An entry may be in here more than once, which only makes it likelier to be drawn.
    std::vector<int> pool;              // the entries of this case
    // These are the images that later steps copy, either byte for byte or as other contents with
    // the same CRC. Each is listed with the path it was planned for.
    std::vector<TreeEntry> known;       // known images made so far
    std::set<std::string> paths;
    // The number goes into each generated name, so two such names differ even where letter case is
    // ignored.
    int serial = 0;

    explicit Planner(uint32_t seed) : rng(seed) { plan.seed = seed; }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    // Gives 0 to n - 1, so n must be at least 1. For the same reason one_of must not be given an
    // empty list.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    template <class T> const T& one_of(const std::vector<T>& items) { return items[below(static_cast<int>(items.size()))]; }
    // Reads the last character of the extension list, so write_config has to have set it. A dot at
    // the end means the list holds the lone dot that admits every name.
    bool all_names_listed() const { return plan.extension_list.back() == '.'; }

    void put(Tree& tree, const std::string& path, const std::string& bytes)
    {
        // The first file planned for a path keeps it, and a later one for the same path is
        // dropped.
        if (paths.insert(path).second) {
            tree.push_back({path, bytes});
        }
    }
    std::string fresh_name(const std::string& folder = "")
    {
        static const std::vector<std::string> stems = {"g", "My Game ", "ZANAC-", "x"};
        static const std::vector<std::string> extensions = {".rom", ".ROM", ".mx1", ".Mx1", ".bin"};
        // A name without an extension is made only when the list would let it through. The ".bin"
        // names are made in either case, and under the plain list the walk should pass them over.
        std::string extension = all_names_listed() && chance(0.2) ? "" : one_of(extensions);
        return folder + one_of(stems) + std::to_string(serial++) + extension;
    }
    // A size of 0 leaves the choice to chance, 16384 in about seven cases of ten and otherwise
    // 32768. Each call takes a new random number for the contents, so two images of one entry have
    // the same CRC but, as a rule, different bytes.
    std::string known_image(int entry, size_t size = 0)
    {
        return as_text(testing_support::make_known_image(entry, size ? size : (chance(0.7) ? 16384 : 32768), rng()));
    }
    std::string add_known(const std::string& path)
    {
        std::string bytes = known_image(one_of(pool));
        put(plan.files, path, bytes);
        known.push_back({path, bytes});
        return bytes;
    }

    void choose_entries()
    {
        // Shaping the whole table is costly, so the groups are worked out once per process and
        // shared by all cases.
        static const auto joliet = clashing_entries("force63");
        static const auto fatx = clashing_entries("forcexbox");
        for (int i = 0; i < 4; ++i) {
            pool.push_back(below(KNOWN_ROM_COUNT));
        }
        for (const auto* groups : {&joliet, &fatx}) {
            if (!groups->empty() && chance(0.5)) {
                const auto& group = one_of(*groups);
                // The whole group goes in, which makes it likely that the collection holds
                // different games competing for one target name.
                pool.insert(pool.end(), group.begin(), group.end());
            }
        }
    }

    void write_config()
    {
        plan.extension_list = chance(0.3) ? ".rom.mx1." : ".rom.mx1";
        // Going without a config file is possible only with the plain list, because the lone dot
        // has to be set through EXT.
        if (!all_names_listed() && chance(0.4)) {
            return;
        }
        plan.config = "# made by the property test\n[MSX1]\n";
        if (all_names_listed()) {
            plan.config += "EXT=rom.mx1.\n";
        }
        for (int i = 0; i < 3; ++i) {
            // A word of an entry's name picks it (and any other name that holds it).
            std::string name = known_rom_name(one_of(pool));
            std::string word = name.substr(0, name.find(' '));
            // The characters *, : and ; have a meaning of their own in a config line, so a word
            // holding one would make a different rule. Words under three letters are passed over
            // as well, so there may be fewer than three rules.
            if (word.size() < 3 || word.find_first_of("*:;") != std::string::npos) {
                continue;
            }
            static const std::vector<std::string> tails = {"", ";mx1", ";;N", ";rom;n"};
            // This rule separates its folders with a backslash and the one for the first letter
            // uses a slash, so both forms come up.
            plan.config += word + ":Sorted\\Group" + std::to_string(i) + one_of(tails) + "\n";
        }
        char first = known_rom_name(one_of(pool))[0];
        // The cast is needed because isalnum is undefined for a negative char, which a name with a
        // byte above 127 could give.
        if (std::isalnum(static_cast<unsigned char>(first))) {
            plan.config += std::string("*") + first + ":Letters/" + first + "\n";
        }
    }

    std::vector<std::string> name_options(bool dirs_allowed)
    {
        std::vector<std::string> words;
        // Repeated empty choices act as weights. Two of the six entries here add no word, and
        // among the changes options it is three of five.
        static const std::vector<std::vector<std::string>> shaping = {{}, {}, {"force63"}, {"forcexbox"},
                                                                     {"force63", "forcexbox"}, {"FORCEXBOX", "Force63"}};
        static const std::vector<std::vector<std::string>> separators = {{}, {}, {"sep_"}, {"sep-"}, {"nosep"}};
        static const std::vector<std::vector<std::string>> changes = {{}, {}, {}, {"changes"}, {"changesnew"}};
        for (const auto* choice : {&shaping, &separators, &changes}) {
            const auto& picked = one_of(*choice);
            words.insert(words.end(), picked.begin(), picked.end());
        }
        // The "dirs" word is left out when there is no config file to define folders, and in
        // inplace runs, where the two words conflict.
        if (dirs_allowed && !plan.config.empty() && chance(0.5)) {
            words.push_back("dirs");
        }
        return words;
    }

    void plan_runs()
    {
        int count = 3 + below(3);
        for (int i = 0; i < count; ++i) {
            PlannedRun run;
            // One roll shares out the kinds of run: 0 to 9 is a conflict, 10 to 29 a listing, 30
            // to 57 a rename, 58 to 71 a move and 72 to 99 an inplace run.
            int roll = below(100);
            if (roll < 10) {
                static const std::vector<std::vector<std::string>> conflicts = {
                    {"inplace", "dirs"}, {"move", "inplace"}, {"rename", "sep_", "nosep"}, {"inplace", "nosep", "sep-"}};
                run.args = one_of(conflicts);
                run.conflict = true;
            } else if (roll < 30) {
                run.args = {roll < 22 ? "list" : "listd"};
                if (chance(0.3)) {
                    run.args.push_back("changes");
                }
            } else {
                std::string mode = roll < 58 ? "rename" : roll < 72 ? "move" : "inplace";
                run.args = name_options(mode != "inplace");
                run.args.push_back(mode);
            }
            if (chance(0.1)) {
                run.args.push_back("quiet");
            }
            // The words may come in any order, so the mode word is often not the first.
            std::shuffle(run.args.begin(), run.args.end(), rng);
            // Nothing is added before the first run, as the collection itself serves that purpose.
            if (i > 0 && chance(0.3)) {
                for (int k = 1 + below(2); k > 0; --k) {
                    std::string bytes = chance(0.3) ? one_of(known).bytes : known_image(one_of(pool));
                    // Sometimes under the name of an image that an earlier run moved away.
                    const std::string& again = one_of(known).path;
                    // Only a path directly in the collection is used again. One with a slash falls
                    // back to a new name made from the numbers of the run and the file.
                    std::string name = again.find('/') == std::string::npos && chance(0.4)
                                           ? again
                                           : "new" + std::to_string(i) + "_" + std::to_string(k) + ".rom";
                    run.added_before.push_back({name, bytes});
                }
            }
            plan.runs.push_back(run);
            // An inplace run is followed at once by the same words with no files added in between,
            // and the copy is marked as a repeat. The settings are asked because the shuffled
            // words no longer show the mode by position.
            if (!run.conflict && settings_for(run.args).opt_inplace) {
                PlannedRun again{run.args, false, {}, true};
                plan.runs.push_back(again);
            }
        }
    }

    // Files already under the name one of the planned runs gives an image.
    void place_on_targets()
    {
        // The pointers lead into plan.runs, so no run may be added while they are in use.
        std::vector<const PlannedRun*> renaming;
        for (const auto& run : plan.runs) {
            RunSettings rs = settings_for(run.args);
            // Only runs that give files a shaped name have targets to occupy. Listings move
            // nothing, and move keeps the file's own name.
            if (!run.conflict && rs.opt_rename && !rs.opt_list && !rs.opt_move) {
                renaming.push_back(&run);
            }
        }
        for (int i = below(3); i > 0 && !renaming.empty(); --i) {
            RunSettings rs = settings_for(one_of(renaming)->args);
            int entry = one_of(pool);
            std::string name = inplace_target(rs, entry, "x.rom");
            // Half of these files hold the very entry the name belongs to, a quarter an image of
            // some entry from the pool, and a quarter unknown contents.
            std::string bytes = chance(0.5) ? known_image(entry) : chance(0.5) ? known_image(one_of(pool))
                                                                           : as_text(testing_support::make_image(16384, rng()));
            put(plan.files, rs.opt_inplace ? name : "MSX1Ren/" + name, bytes);
        }
        // An unknown file may already sit in MSX1Dupes under a table name, so that a duplicate of
        // that entry finds its first choice taken.
        if (chance(0.3)) {
            put(plan.files, "MSX1Dupes/" + std::string(known_rom_name(one_of(pool))) + ".rom",
                as_text(testing_support::make_image(8192, rng())));
        }
    }

    void fill_collection()
    {
        for (int i = 4 + below(5); i > 0; --i) {
            add_known(fresh_name());
        }
        for (int i = 1 + below(2); i > 0; --i) {  // the same bytes again
            put(plan.files, fresh_name(), one_of(known).bytes);
        }
        for (int i = 1 + below(2); i > 0; --i) {  // other bytes, the same CRC (and maybe size)
            std::string other = one_of(known).bytes;
            int entry = known_entry_of(other);
            // The copy keeps the size of the other image in half the cases and is otherwise 8192
            // bytes long, so equal CRCs occur with equal and with different sizes.
            put(plan.files, fresh_name(), known_image(entry, chance(0.5) ? other.size() : 8192));
        }
        for (int i = 1 + below(2); i > 0; --i) {
            put(plan.files, "u" + std::to_string(serial++) + (chance(0.5) ? ".rom" : ".MX1"),
                as_text(testing_support::make_image(8192 + 1024 * below(40), rng())));
        }
        // At 4096 bytes it is below the smallest image size.
        put(plan.files, "tiny.rom", as_text(testing_support::make_image(4096, rng())));
        put(plan.files, "readme.txt", "not an image\n");
        if (chance(0.3)) {  // a table CRC without a cartridge header
            auto bytes = testing_support::make_image(16384, rng());
            bytes[0] = 'X';
            // The CRC has to be forged after the first byte is changed, since any later change
            // would spoil it. The result has a table CRC, and only the missing header keeps it
            // from being known.
            testing_support::forge_crc(bytes, 16, known_crc_at(one_of(pool)));
            put(plan.files, "headless.rom", as_text(bytes));
        }
        if (chance(0.3)) {
            // Hidden files are met like any others. It is only hidden folders that the walk stays
            // out of.
            add_known(".hidden" + std::to_string(serial++) + ".rom");
        }
        if (chance(0.15)) {
            add_known(".rom");  // all extension, no name: the target gets no extension
        }
        // Files below the start folder are met by recursive runs only, so for the others they must
        // stay exactly where they are.
        add_known(fresh_name("sub/"));
        if (chance(0.5)) {
            add_known(fresh_name("sub/deeper/"));
        }
        if (chance(0.5)) {
            add_known(fresh_name(".secret/"));
        }
        if (chance(0.5)) {
            put(plan.files, chance(0.5) ? "calm/_noscan.Zarn" : "calm/_noscan.ZarnMSX1", "");
            // The marker keeps even a recursive run out of this folder. Its image still joins the
            // known ones, so its bytes may turn up again elsewhere in the collection.
            add_known(fresh_name("calm/"));
        }
        int entry = one_of(pool);
        // These files form a tree of their own beside the collection. They have names a run might
        // itself use: a table name, the name of the Have list and a plain x.rom.
        plan.outside.push_back({"x.rom", known_image(entry)});
        plan.outside.push_back({std::string(known_rom_name(entry)) + ".rom", known_image(entry)});
        plan.outside.push_back({"MSX1Have.txt", "not the program's\n"});
    }
};

}  // namespace

// The order of the steps matters. File names depend on the extension list, the runs reuse images
// from the collection, and occupied targets can be chosen only once the options of the runs are
// known.
PlannedCase plan_case(uint32_t seed)
{
    Planner planner(seed);
    planner.choose_entries();
    planner.write_config();
    planner.fill_collection();
    planner.plan_runs();
    planner.place_on_targets();
    return planner.plan;
}

// Gives a failed case in readable form. The seed comes first, as it is all that plan_case needs to
// build the case again, and each file is shown with its size and table entry in place of its
// bytes.
std::string PlannedCase::describe() const
{
    std::string text = "case " + std::to_string(seed) + ", extension list " + extension_list + "\n";
    text += config.empty() ? "no ZarnInfo.cfg\n" : "ZarnInfo.cfg:\n" + config;
    auto show = [&](const char* heading, const Tree& tree) {
        text += heading;
        for (const auto& file : tree) {
            int entry = known_entry_of(file.bytes);
            text += "  " + file.path + " (" + std::to_string(file.bytes.size()) + " bytes, " +
                    (entry < 0 ? std::string("not known") : "entry " + std::to_string(entry)) + ")\n";
        }
    };
    show("collection:\n", files);
    show("outside:\n", outside);
    for (const auto& run : runs) {
        std::string words;
        for (const auto& arg : run.args) {
            words += " " + arg;
        }
        // The heading is a temporary string, and it lives until the call to show has returned, so
        // the pointer stays valid for as long as it is used.
        show(("run:" + words + (run.conflict ? " (a conflict)" : "") + (run.repeat ? " (again)" : "") + ", adding first:\n").c_str(), run.added_before);
    }
    return text;
}

}  // namespace property_test
