// Where the database and the configuration live. A program whose folder its user may
// write keeps both beside itself; one whose folder is closed to the user (an installed
// program) keeps the database in the user's data folder and also looks for the
// configuration in the user's configuration folder. The runs go as the unprivileged
// user, for whom the permission bits of the program folder hold.
#include <gtest/gtest.h>

#include <filesystem>

#include "romdata/known_rom_table.h"
#include "support/platform_forms.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/text_count.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int ENTRY = 3;


// A sandbox with one known image and the user's folders inside it.
struct StatePlace {
    Sandbox box;
    fs::path home = box.root() / "home";
    fs::path data = box.root() / "xdg-data";
    fs::path config = box.root() / "xdg-config";

    StatePlace()
    {
        auto image = make_known_image(ENTRY);
        box.write("a.rom", image);
        fs::create_directories(home);
    }
    ~StatePlace() { fs::permissions(box.program_dir(), fs::perms(0755)); }

    void close_program_folder() const { fs::permissions(box.program_dir(), fs::perms(0555)); }

    Sandbox::Environment xdg() const
    {
        return {{"HOME", home.string()}, {"XDG_DATA_HOME", data.string()}, {"XDG_CONFIG_HOME", config.string()}};
    }
    Sandbox::Environment home_only() const
    {
        return {{"HOME", home.string()}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}};
    }
};

// The database that a list run over the one image writes: header and one record.
constexpr size_t ONE_IMAGE_DATABASE = 8 + 4;

TEST(StateFolder, AWritableProgramFolderKeepsTheDatabaseBesideTheProgram)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    StatePlace place;
    auto result = place.box.run_unprivileged({"list"}, place.xdg());
    EXPECT_EQ(result.exit_code, 0) << result.out;
    EXPECT_EQ(place.box.read_program_file("ZarnMSX1.db").size(), ONE_IMAGE_DATABASE);
    EXPECT_FALSE(fs::exists(place.data)) << "the user's data folder is not touched";
    EXPECT_TRUE(holds(result.out, "Cannot open " + (place.box.program_dir() / "ZarnInfo.cfg").string() +
                                      ", Using Default Settings\n"))
        << result.out;
}

TEST(StateFolder, AClosedProgramFolderKeepsTheDatabaseInTheUsersDataFolder)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    struct Case {
        const char* what;
        bool xdg;
        const char* below;  // where the database lands, below the sandbox
    };
    for (const Case& c : {Case{"XDG_DATA_HOME", true, "xdg-data/zarnmsx1/ZarnMSX1.db"},
                          Case{"the home folder", false, "home/.local/share/zarnmsx1/ZarnMSX1.db"}}) {
        SCOPED_TRACE(c.what);
        StatePlace place;
        place.close_program_folder();
        auto env = c.xdg ? place.xdg() : place.home_only();
        auto first = place.box.run_unprivileged({"list"}, env);
        EXPECT_EQ(first.exit_code, 0) << first.out;
        fs::path database = place.box.root() / c.below;
        ASSERT_TRUE(fs::exists(database)) << first.out;
        EXPECT_EQ(fs::file_size(database), ONE_IMAGE_DATABASE);
        EXPECT_FALSE(place.box.program_file_exists("ZarnMSX1.db"));
        EXPECT_TRUE(holds(first.out, "Unable to open ZarnMSX1.db\n")) << "the first run finds none";

        // The next run reads it from there: the image counts as recorded, so it is now
        // present twice counting earlier runs.
        auto second = place.box.run_unprivileged({"list"}, env);
        EXPECT_EQ(second.exit_code, 0);
        EXPECT_TRUE(holds(second.out, "Found ZarnMSX1.db, Ignoring MSX1Have\n")) << second.out;
        EXPECT_TRUE(holds(place.box.read_text("MSX1DupesG.txt"), known_name_at(ENTRY) + " [2 copies]\n"));
    }
}

TEST(StateFolder, ADatabaseWithNowhereToGoIsReported)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    StatePlace place;
    place.close_program_folder();
    auto result = place.box.run_unprivileged({"list"}, {{"HOME", "/proc/zarn-no-home"}, {"XDG_DATA_HOME", ""}});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_TRUE(holds(result.out, "Cannot write /proc/zarn-no-home/.local/share/zarnmsx1/ZarnMSX1.db\n")) << result.out;
    EXPECT_TRUE(holds(place.box.read_text("MSX1Have.txt"), known_name_at(ENTRY)));
}

// A configuration that makes the scan look for ".bin" files shows in the "Scanning" line.
const std::string BIN_CONFIG = "[MSX1]\nEXT=.bin\n";

TEST(StateFolder, AClosedProgramFolderReadsTheConfigurationBesideItselfFirst)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    struct Case {
        const char* what;
        bool beside;       // a configuration beside the program (default extensions)
        bool in_user_dir;  // one in the user's configuration folder (.bin)
        const char* scanning;
    };
    const Case cases[] = {
        {"beside the program wins", true, true, "Scanning ./*.rom.mx1\n"},
        {"the user's folder when none is beside", false, true, "Scanning ./*.bin\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatePlace place;
        if (c.beside) {
            place.box.write_program_file("ZarnInfo.cfg", "[MSX1]\n");
        }
        if (c.in_user_dir) {
            write_file(place.config / "zarnmsx1" / "ZarnInfo.cfg", BIN_CONFIG);
        }
        place.close_program_folder();
        auto result = place.box.run_unprivileged({"list"}, place.xdg());
        EXPECT_TRUE(holds(result.out, c.scanning)) << result.out;
        EXPECT_FALSE(holds(result.out, "Cannot open")) << result.out;
    }
}

TEST(StateFolder, TheMissingConfigurationIsNamedByTheLastPlaceTried)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    StatePlace place;
    place.close_program_folder();
    auto result = place.box.run_unprivileged({"list"}, place.home_only());
    std::string last = (place.home / ".config" / "zarnmsx1" / "ZarnInfo.cfg").string();
    EXPECT_TRUE(holds(result.out, "Cannot open " + last + ", Using Default Settings\n")) << result.out;
}

TEST(StateFolder, AWritableProgramFolderIgnoresTheUsersConfiguration)
{
    ZARN_POSIX_ONLY("runs as an unprivileged user, for whom permission bits hold");
    StatePlace place;
    write_file(place.config / "zarnmsx1" / "ZarnInfo.cfg", BIN_CONFIG);
    auto result = place.box.run_unprivileged({"list"}, place.xdg());
    EXPECT_TRUE(holds(result.out, "Scanning ./*.rom.mx1\n")) << result.out;
}

}  // namespace
