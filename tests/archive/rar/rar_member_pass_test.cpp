// One pass over an archive gives every member exactly what a single extraction of it gives
// (status, bytes, count produced), whatever members are asked for and in whatever order,
// damaged chains included; and it decodes a solid chain once, with one window for the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "archive/rar/rar20_decoder.h"
#include "archive/rar/rar20_test_compressor.h"
#include "archive/rar/rar_member_pass.h"
#include "archive/rar/rar_test_archive.h"
#include "archive/rar/rar_test_content.h"

namespace {

using namespace rar_test;
using rar::RarExtractStatus;

const std::filesystem::path FIXTURES = ZARN_SHARED_FIXTURES;
// This is 2 MiB, 2,097,152 bytes. The made archives' members stay far below it, except the one
// whose size field is set to one byte more so that it is refused.
constexpr uint64_t MAX_UNPACKED = 2u << 20;

// Builds members with distinct names, since the single extractions find them by name. The index
// goes into the content as well, so neighbours differ, and indexes 2, 5, 8 and so on hold audio
// content while the rest hold text.
std::vector<Member> members(size_t count, size_t size)
{
    std::vector<Member> list;
    for (size_t i = 0; i < count; ++i) {
        Member m;
        m.name = "m" + std::to_string(i) + ".rom";
        m.content = i % 3 == 2 ? audio_content(size, 2, static_cast<uint32_t>(i)) : text_content(size, static_cast<uint32_t>(i));
        if (i % 3 == 2) {
            // The two lengths always add up to the member's size: 6000 gives 3000 and 3000, and an
            // odd size leaves its extra byte in the second segment.
            m.segments = {Segment{true, 2, size / 2}, Segment{false, 1, size - size / 2}};
        }
        list.push_back(std::move(m));
    }
    return list;
}

// An archive written entry by entry, one solid chain or every member on its own, so that
// single entries can be spoilt: `spoil` gets each entry's index and its TestEntry before
// it is written.
template <typename Spoil>
Bytes archive_of(const std::vector<Member>& list, bool solid, Spoil spoil)
{
    // In a solid run all members go through this one compressor in list order, so a member's
    // packed data depends on those before it. A separate archive uses the fresh compressor made in
    // each round instead.
    Compressor chain;
    CompressOptions options;
    std::vector<TestEntry> entries;
    for (size_t i = 0; i < list.size(); ++i) {
        Compressor alone;
        TestEntry entry;
        entry.name = list[i].name;
        entry.packed = compress_entry(solid ? chain : alone, list[i].content, list[i].segments, options);
        entry.unpacked_size = static_cast<uint32_t>(list[i].content.size());
        entry.crc = crc_of(list[i].content);
        // The first member never carries the solid flag, because nothing comes before it to go on
        // from.
        entry.flags = static_cast<uint16_t>(HAS_DATA | (solid && i > 0 ? FILE_SOLID : 0));
        // Spoiling comes after compression, so the size and CRC still describe the intact content
        // unless `spoil` changes them, and later members of a chain are still packed as if this
        // one were whole.
        spoil(i, entry);
        entries.push_back(std::move(entry));
    }
    return make_archive(entries, solid ? ARCHIVE_SOLID : 0);
}

template <typename Spoil>
Bytes solid_chain(const std::vector<Member>& list, Spoil spoil)
{
    return archive_of(list, true, spoil);
}

struct Single {
    bool ok = false;
    RarExtractStatus status = RarExtractStatus::OK;
    uint64_t produced = 0;
    Bytes bytes;  // the produced bytes
};

// The baseline: each call goes through the archive by itself and shares no pass with other calls.
// Only the first `produced` bytes are kept, since the result's data can be longer when an entry
// yields less than it states.
Single single_extraction(const std::string& path, const std::string& name)
{
    rar::RarExtraction result;
    Single single;
    single.ok = rar::extract_rar_entry(path, name, MAX_UNPACKED, result);
    single.status = result.status;
    single.produced = result.produced;
    single.bytes.assign(result.data.begin(), result.data.begin() + static_cast<ptrdiff_t>(result.produced));
    return single;
}

// Asks one pass for the members at `order` and compares each answer with a single
// extraction of the same member.
void expect_pass_matches_single_extractions(const std::string& path, const std::vector<size_t>& order)
{
    // One pass serves the whole order, so whatever it keeps from one request is there for the
    // next. That carried state is what the comparison puts to the test.
    rar::RarMemberPass pass;
    size_t count = pass.start(path);
    for (size_t index : order) {
        // An order may name more members than an archive has, as the fixed orders for the sample
        // archives do; those indexes are passed over.
        if (index >= count) {
            continue;
        }
        const rar::RarEntry& entry = pass.entries()[index];
        SCOPED_TRACE(entry.name + " (member " + std::to_string(index) + ")");
        // The baseline is looked up by name while the pass is asked by index. Where two members
        // share a name, the later one must therefore answer as the lookup by name does.
        Single expected = single_extraction(path, entry.name);
        // The caller's buffer is as large as the entry says, as the image buffer is.
        Bytes buffer(entry.unpacked_size + 16, 0xEE);
        rar::RarMemberBytes got;
        // The capacity given is the stated size, not the buffer's real size. The 16 bytes behind
        // it keep their 0xEE filling unless the pass writes too far.
        bool ok = pass.extract(index, MAX_UNPACKED, buffer.data(), entry.unpacked_size, got);
        // A mismatch here leaves this function only, so the rest of this order is dropped and the
        // calling test goes on with its next one.
        ASSERT_EQ(ok, expected.ok);
        EXPECT_EQ(got.status, expected.status);
        EXPECT_EQ(got.produced, expected.produced);
        // Failed members are compared by status and count alone; the buffer's content is not
        // looked at for them.
        if (ok) {
            size_t shown = static_cast<size_t>(std::min<uint64_t>(got.produced, entry.unpacked_size));
            EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(shown), expected.bytes.begin()));
            EXPECT_EQ(buffer[entry.unpacked_size], 0xEE) << "wrote past the capacity";
        }
    }
}

// For a count of 9 this gives 0 to 8, then 8 to 0, then 1, 4, 7, then 0 to 8 twice over. Going
// backward or round again asks for members the pass has already gone by, and the third order
// leaves gaps it must get across.
std::vector<std::vector<size_t>> orders(size_t count)
{
    std::vector<size_t> forward(count);
    std::iota(forward.begin(), forward.end(), 0);
    std::vector<size_t> backward(forward.rbegin(), forward.rend());
    std::vector<size_t> every_third;
    for (size_t i = 1; i < count; i += 3) {
        every_third.push_back(i);
    }
    std::vector<size_t> twice = forward;
    twice.insert(twice.end(), forward.begin(), forward.end());
    return {forward, backward, every_third, twice};
}

struct ArchiveCase {
    const char* label;
    Bytes bytes;
};

// All cases start from the same nine members of 6000 bytes and differ only in how they are packed
// or spoilt. A spoilt chain need not give back the original content; it is enough that both ways
// of extracting agree.
std::vector<ArchiveCase> made_archives()
{
    std::vector<Member> list = members(9, 6000);
    CompressOptions options;
    auto keep = [](size_t, TestEntry&) {};
    std::vector<ArchiveCase> cases;
    cases.push_back({"solid chain", make_rar20_archive(list, true, options)});
    cases.push_back({"separate members", make_rar20_archive(list, false, options)});
    cases.push_back({"solid chain, one member stored", solid_chain(list, [&](size_t i, TestEntry& e) {
                         if (i == 4) {
                             // The whole entry is replaced, flags included, so the solid flag has
                             // to be set again. The chain's compressor has already taken this
                             // member in, so later members may refer to content that is now only
                             // stored.
                             e = stored_entry(e.name, list[i].content);
                             e.flags |= FILE_SOLID;
                         }
                     })});
    cases.push_back({"a member cut short mid-chain", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 3) {
                             // The stated size and CRC stay as they were, so the input runs out
                             // before the member is complete, and the members after it build on
                             // what that leaves.
                             e.packed.resize(e.packed.size() / 2);
                         }
                     })});
    cases.push_back({"a member that states fewer bytes than it makes", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 3) {
                             // The header now says 5300 while the packed data still makes 6000
                             // bytes, so the pass is given room for 5300 and must not write the
                             // other 700.
                             e.unpacked_size -= 700;
                         }
                     })});
    cases.push_back({"a spoilt byte mid-chain", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 5) {
                             e.packed[e.packed.size() / 3] ^= 0x5A;
                         }
                     })});
    cases.push_back({"a newer-format member mid-chain", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 4) {
                             // The packed data is untouched; the version number alone makes this
                             // member, and in a solid archive those after it, unextractable, while
                             // the ones before it still come out.
                             e.unpack_version = 29;
                         }
                     })});
    cases.push_back({"a member too large for the bound", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 2) {
                             e.unpacked_size = static_cast<uint32_t>(MAX_UNPACKED + 1);
                         }
                     })});
    cases.push_back({"a name shared with an earlier member", solid_chain(list, [](size_t i, TestEntry& e) {
                         if (i == 6) {
                             // Differs from "m1.rom" only in letter case, which the name
                             // comparison ignores, so members 1 and 6 answer to the same name.
                             e.name = "M1.ROM";
                         }
                     })});
    cases.push_back({"an unspoilt chain", solid_chain(list, keep)});
    // What a damaged member decodes from may lie in what the decoder met before it (table
    // entries a rebuild leaves, input bytes past its end): a single extraction meets it with
    // a new decoder.
    cases.push_back({"separate members, damaged ones among them", archive_of(list, false, [](size_t i, TestEntry& e) {
                         // Damaged members sit between good ones, so a forward pass reaches each
                         // of them just after decoding something else. Nothing of that may show in
                         // the result.
                         if (i == 2) {
                             e.packed.resize(9);
                         }
                         if (i == 3 || i == 7) {
                             e.packed[3] ^= 0xC3;
                         }
                         if (i == 5) {
                             e.flags |= FILE_SOLID;  // claims to go on from the member before
                         }
                     })});
    return cases;
}

TEST(RarMemberPass, EveryMemberAsASingleExtractionGivesIt)
{
    TempDir dir;
    for (const ArchiveCase& c : made_archives()) {
        SCOPED_TRACE(c.label);
        std::string path = dir.write("case.rar", c.bytes);
        // The 9 is the number of members in each made archive, so that every one of them is asked
        // for.
        for (const std::vector<size_t>& order : orders(9)) {
            expect_pass_matches_single_extractions(path, order);
        }
    }
}

TEST(RarMemberPass, TheSampleArchivesAsSingleExtractionsGiveThem)
{
    if (!std::filesystem::is_directory(FIXTURES / "rar")) {
        GTEST_SKIP() << "shared fixtures not found at " << FIXTURES;
    }
    for (const char* folder : {"rar", "rar-made"}) {
        for (const auto& file : std::filesystem::directory_iterator(FIXTURES / folder)) {
            if (file.path().extension() != ".rar") {
                continue;
            }
            SCOPED_TRACE(file.path().string());
            // Only the first eight members of a sample are asked for, and a shorter archive is
            // covered in full.
            for (const std::vector<size_t>& order : orders(8)) {
                expect_pass_matches_single_extractions(file.path().string(), order);
            }
        }
    }
}

TEST(RarMemberPass, ASolidChainIsDecodedOnceWithOneWindowForTheRun)
{
    TempDir dir;
    // The counters run for the whole program, so the test compares differences and never absolute
    // values.
    uint64_t windows = rar::rar20_windows_made();
    for (size_t count : {size_t{16}, size_t{64}}) {
        SCOPED_TRACE(count);
        std::string path = dir.write("chain.rar", make_rar20_archive(members(count, 2048), true, CompressOptions{}));
        // A second pass over the same file shows that decoding is counted per pass, while the
        // window is carried over: all four passes of this test together may make one at most.
        for (int archive = 0; archive < 2; ++archive) {
            uint64_t decoded = rar::rar20_entries_decoded();
            rar::RarMemberPass pass;
            ASSERT_EQ(pass.start(path), count);
            for (size_t i = 0; i < count; ++i) {
                Bytes buffer(2048);
                rar::RarMemberBytes got;
                ASSERT_TRUE(pass.extract(i, MAX_UNPACKED, buffer.data(), buffer.size(), got));
                EXPECT_EQ(got.produced, 2048u);
            }
            // Starting the chain again for each member would decode 1 + 2 + ... + 16 = 136 entries
            // for the short chain and 2080 for the long one, instead of 16 and 64.
            EXPECT_EQ(rar::rar20_entries_decoded() - decoded, count);
        }
    }
    // Made at this test's first compressed member, or earlier in the same program.
    EXPECT_LE(rar::rar20_windows_made() - windows, 1u);
}

TEST(RarMemberPass, AClosedPassKeepsItsListingAndExtractsNothing)
{
    TempDir dir;
    std::string path = dir.write("two.rar", make_rar20_archive(members(2, 4096), true, CompressOptions{}));
    rar::RarMemberPass pass;
    ASSERT_EQ(pass.start(path), 2u);
    // Index 0 was valid before this call and is still listed after it, so the refusal below comes
    // from the closing and not from a bad index.
    pass.close();
    EXPECT_EQ(pass.entries().size(), 2u);
    Bytes buffer(4096);
    rar::RarMemberBytes got;
    EXPECT_FALSE(pass.extract(0, MAX_UNPACKED, buffer.data(), buffer.size(), got));
    EXPECT_EQ(got.status, RarExtractStatus::NOT_FOUND);
}

}  // namespace
