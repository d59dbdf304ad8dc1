// --fixdat writes DATs that other tools accept: each validates against the Logiqx datafile
// DTD (checked with Debian's xmllint and the shared fixture of the DTD), and where no valid
// DAT can be made no file is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "dat_text.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/sandbox.h"
#include "support/temp_dir.h"
#include "support/text_count.h"

namespace {

using namespace testing_support;
using dat_test::Game;


std::filesystem::path datafile_dtd() { return std::filesystem::path(ZARN_SHARED_FIXTURES) / "dat" / "datafile.dtd"; }

// Why the DTD check cannot run here, or "" when it can.
std::string dtd_check_missing()
{
#ifdef _WIN32
    return "no xmllint under wine: the DTD check runs on Linux";
#else
    if (!std::filesystem::exists(datafile_dtd())) {
        return "the shared fixture " + datafile_dtd().string() + " is absent";
    }
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) {
        return "xmllint (Debian's libxml2-utils) is not installed";
    }
    return "";
#endif
}

// xmllint's complaints about `file` against the DTD; "" when it validates.
std::string dtd_complaints(const std::filesystem::path& file)
{
    std::string command = "xmllint --noout --dtdvalid '" + datafile_dtd().string() + "' '" + file.string() + "' 2>&1";
    std::string output;
#ifndef _WIN32
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "xmllint did not start";
    }
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    if (pclose(pipe) != 0 && output.empty()) {
        output = "xmllint failed";
    }
#endif
    return output;
}

std::filesystem::path write_dat(const Sandbox& box, const std::vector<Game>& games)
{
    std::filesystem::path dat = box.root() / "set.dat";
    write_file(dat, dat_test::dat_xml(games));
    return dat;
}

TEST(FixdatValidity, FixdatsOfTheBuiltInTableAndOfADatValidateAgainstTheDtd)
{
    if (std::string missing = dtd_check_missing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    Sandbox builtin;
    builtin.write("a.rom", make_known_image(0));
    auto listed = builtin.run({"list", "--fixdat", "missing.dat"});
    EXPECT_EQ(listed.exit_code, 0) << listed.out;
    EXPECT_EQ(dtd_complaints(builtin.collection() / "missing.dat"), "");

    // Names that need escaping, an entry without a SHA-1 and one without a size.
    Sandbox from_dat;
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Beta & <Co> (1986)", "beta \"1\".rom", dat_test::image(2, 32768), true, false},
        {"Gamma (1987)", "gamma.rom", dat_test::image(3), false, false},
    };
    std::filesystem::path dat = write_dat(from_dat, games);
    from_dat.write("a.rom", games[0].image);
    listed = from_dat.run({"list", "--dat", dat.string(), "--fixdat", "missing.dat"});
    EXPECT_EQ(listed.exit_code, 0) << listed.out;
    EXPECT_EQ(dtd_complaints(from_dat.collection() / "missing.dat"), "");
}

// A DAT must hold a game: when nothing the fixdat could list is missing, no file is
// written (an earlier fixdat stays as it was) and one line says why.
TEST(FixdatValidity, NothingToListWritesNoFixdat)
{
    std::vector<Game> games = {
        {"Alpha (1985)", "alpha.rom", dat_test::image(1)},
        {"Gamma (1987)", "gamma.rom", dat_test::image(3), false, false},
    };
    struct Case {
        const char* what;
        size_t present;  // the first `present` games are in the collection
        const char* line;
    };
    const Case cases[] = {
        {"complete", 2, "No fixdat written to missing.dat: the collection misses nothing\n"},
        {"only a sizeless entry missing", 1, "No fixdat written to missing.dat: no missing entry has a known size\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool earlier : {false, true}) {
            Sandbox box;
            std::filesystem::path dat = write_dat(box, games);
            for (size_t i = 0; i < c.present; ++i) {
                box.write("g" + std::to_string(i) + ".rom", games[i].image);
            }
            std::string earlier_fixdat;
            if (earlier) {
                box.write("other.rom", dat_test::image(9));
                ASSERT_EQ(box.run({"list", "--fixdat", "missing.dat"}).exit_code, 0);
                earlier_fixdat = box.read("missing.dat");
            }
            auto result = box.run({"list", "--dat", dat.string(), "--fixdat", "missing.dat"});
            EXPECT_EQ(result.exit_code, 0) << result.out;
            EXPECT_TRUE(holds(result.out, c.line)) << result.out;
            EXPECT_EQ(box.exists("missing.dat"), earlier);
            if (earlier) {
                EXPECT_EQ(box.read("missing.dat"), earlier_fixdat);
            }
        }
    }
}

}  // namespace
