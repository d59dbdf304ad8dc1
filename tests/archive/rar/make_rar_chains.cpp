// Writes the RAR archives of the speed bench (scripts/bench): for each count N given, one
// folder solidN/ holding one archive whose N members of 64 KiB form one solid chain, and
// one folder plainN/ holding the same members each packed on its own. Every member is a
// cartridge image (it starts with "AB"), so that a scan decodes, checks and lists it.
//
//     make_rar_chains OUT N...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_test_content.h"
#include "support/temp_dir.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_rar_chains OUT N...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    constexpr size_t MEMBER_SIZE = 64 * 1024;
    for (int arg = 2; arg < argc; ++arg) {
        int count = std::atoi(argv[arg]);
        std::vector<rar_test::Member> members;
        for (int i = 0; i < count; ++i) {
            rar_test::Member m;
            m.name = "game" + std::to_string(i) + ".rom";
            m.content = rar_test::text_content(MEMBER_SIZE, static_cast<uint32_t>(1000 + i));
            m.content[0] = 'A';
            m.content[1] = 'B';
            members.push_back(std::move(m));
        }
        for (bool solid : {true, false}) {
            std::filesystem::path folder = out / ((solid ? "solid" : "plain") + std::to_string(count));
            std::filesystem::create_directories(folder);
            testing_support::write_file(folder / "chain.rar",
                                        rar_test::make_rar20_archive(members, solid, rar_test::CompressOptions{}));
        }
    }
    return 0;
}
