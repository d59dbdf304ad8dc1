// A one-image archive is moved by every road that moves images. The offload (moveit) scans
// and moves in one pass, so it moves an archive while the run still reads it: POSIX allows
// that, and so must the Windows program (its handles share deleting).
#include <gtest/gtest.h>

#include <set>

#include "container_writers.h"
#include "support/crc_forge.h"
#include "support/images.h"
#include "support/offload_drive.h"
#include "support/sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

constexpr int ENTRY = 21;

struct ArchiveKind {
    const char* extension;
    ContainerKind kind;
};

const ArchiveKind KINDS[] = {{".zip", ContainerKind::ZIP}, {".rar", ContainerKind::RAR}};

// The archive's only member, with no stated size or CRC, so its headers describe the image
// truthfully.
std::vector<uint8_t> archive_with(ContainerKind kind, const std::vector<uint8_t>& image)
{
    return pack_members(kind, {PackedMember{"GAME.ROM", image, {}, {}}});
}

TEST(OpenArchiveMoves, EveryRoadMovesAOneImageArchive)
{
    struct Road {
        std::vector<std::string> words;
        std::string target;  // without the archive's extension
    };
    const std::string known = known_name_at(ENTRY);
    // Where each road should lead: rename files the archive in MSX1Ren under the image's known
    // name, move puts it there but keeps "stuff", and an in-place rename gives it the known name
    // without leaving its directory.
    const Road roads[] = {
        {{"rename"}, "MSX1Ren/" + known},
        {{"move"}, "MSX1Ren/stuff"},
        {{"rename", "inplace"}, known},
    };
    for (const ArchiveKind& kind : KINDS) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(kind.extension) + " " + road.words[0] + (road.words.size() > 1 ? " inplace" : ""));
            // Each run moves the archive away, so all six pairs of kind and road start from a
            // fresh sandbox.
            Sandbox box;
            box.write(std::string("stuff") + kind.extension, archive_with(kind.kind, make_known_image(ENTRY)));
            auto before = box.tree();
            auto result = box.run(road.words);
            EXPECT_EQ(result.exit_code, 0) << result.out;
            EXPECT_TRUE(box.exists(road.target + kind.extension)) << result.out;
            EXPECT_TRUE(nothing_lost(before, box.tree()));
        }
    }
}

// The collection and this test's own files in the offload directory, as one tree.
std::vector<TreeFile> collection_and_offload(const Sandbox& box, const fs::path& offload, const std::string& mark)
{
    auto files = box.tree();
    for (auto file : box.tree(offload)) {
        // The offload directory is shared, so files without the mark are left out; counting them
        // would let another test's files disturb the comparison. The prefix keeps an offloaded
        // file apart from one of the same name in the collection.
        if (file.path.find(mark) != std::string::npos) {
            file.path = "(offload)/" + file.path;
            files.push_back(file);
        }
    }
    return files;
}

// Clears this test's files out of the shared directory. It looks at the top level only, and errors
// are dropped, so a missing directory means nothing to do.
void remove_marked(const fs::path& offload, const std::string& mark)
{
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(offload, ignored)) {
        if (entry.path().filename().string().find(mark) != std::string::npos) {
            fs::remove(entry.path(), ignored);
        }
    }
}

TEST(OpenArchiveMoves, OffloadMovesArchivesBesideLooseAndGzipImages)
{
    fs::path offload = suite_offload_directory();
    if (offload.empty()) {
        GTEST_SKIP() << "needs an offload directory of the suite's own (scripts/test-windows maps one)";
    }
    Sandbox box;
    // Names no other test's run gives the shared offload directory.
    const std::string mark = box.root().filename().string();
    const std::set<std::string> names = {mark + ".zip", mark + ".rar", mark + "-loose.rom", mark + ".rom.gz"};
    // The four images come from different seeds, so none is a duplicate of another and each should
    // be moved in its own right.
    box.write(mark + ".zip", archive_with(ContainerKind::ZIP, make_image(16384, 1)));
    box.write(mark + ".rar", archive_with(ContainerKind::RAR, make_image(16384, 2)));
    box.write(mark + "-loose.rom", make_image(16384, 3));
    box.write(mark + ".rom.gz", gzip_of(make_image(16384, 4)));
    auto before = collection_and_offload(box, offload, mark);
    auto result = box.run({"moveit"});
    // The tree must be read before the cleanup below, which deletes the very files the checks look
    // for. Cleaning up ahead of the checks leaves the shared directory tidy even when they fail.
    auto after = collection_and_offload(box, offload, mark);
    remove_marked(offload, mark);

    EXPECT_EQ(result.exit_code, 0) << result.out;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(box.exists(name)) << result.out;
        bool moved = false;
        for (const TreeFile& file : after) {
            // The whole path is compared, so a file that landed in a subdirectory or under an
            // altered name does not count as moved.
            moved |= file.path == "(offload)/" + name;
        }
        EXPECT_TRUE(moved) << result.out;
        EXPECT_EQ(result.out.find("Moving [" + name + "] to [" + offload.string() + "_"), std::string::npos)
            << "the first target takes it";
    }
    EXPECT_TRUE(nothing_lost(before, after));
}

}  // namespace
