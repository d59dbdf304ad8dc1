// The reader never allocates more than the archive file's size, whatever sizes and offsets
// a damaged archive states: a lying central directory size must be refused before the
// allocation, not by a short read after it. The test binary's operator new records the
// largest single request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "archive/zip/zip_reader.h"
#include "archive/zip/zip_test_files.h"
#include "archive/zip/zip_test_writer.h"

namespace {

std::atomic<size_t> largest_allocation{0};

}  // namespace

void* operator new(size_t size)
{
    size_t seen = largest_allocation.load();
    while (size > seen && !largest_allocation.compare_exchange_weak(seen, size)) {
    }
    if (void* block = std::malloc(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

// GCC takes free() inside a replacement operator delete for a mismatch with new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, size_t) noexcept { std::free(block); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

struct AllocationCase {
    const char* label;
    TestArchive archive;
};

TestArchive with_member(TestMember member)
{
    TestArchive archive;
    archive.members.push_back(std::move(member));
    return archive;
}

std::vector<AllocationCase> allocation_cases()
{
    std::vector<AllocationCase> cases;
    TestMember plain;
    plain.name = "a.rom";
    plain.data = sample_data(2000, 1);
    plain.deflate = true;

    TestArchive archive = with_member(plain);
    archive.dir_size = 0xFFFFFF00;
    cases.push_back({"directory size of almost 4 GiB", archive});

    archive = with_member(plain);
    archive.dir_offset = 0x100;
    archive.dir_size = 0x7FFFFFFF;
    cases.push_back({"directory inside the file but 2 GiB long", archive});

    archive = with_member(plain);
    archive.comment_length = 0xFFFF;
    cases.push_back({"comment length beyond the file", archive});

    TestMember member = plain;
    member.compressed_size = 0xFFFFFFF0;
    cases.push_back({"compressed size beyond the file", with_member(member)});

    member = plain;
    member.central_name_length = 0xFFFF;
    cases.push_back({"name length beyond the directory", with_member(member)});

    member = plain;
    member.local_extra_length = 0xFFFF;
    cases.push_back({"local extra length beyond the file", with_member(member)});
    return cases;
}

TEST(ZipAllocation, NeverExceedsTheFileSize)
{
    TempDir temp;
    for (const AllocationCase& test_case : allocation_cases()) {
        SCOPED_TRACE(test_case.label);
        Bytes bytes = build_zip(test_case.archive);
        std::string path = temp.write("case.zip", bytes);
        // The caller's buffer is the caller's business: made before the watch begins.
        Bytes buffer(1 << 20);

        largest_allocation = 0;
        ZipFailure failure;
        std::unique_ptr<ZipArchive> archive = open_zip_archive(path, failure);
        if (archive) {
            while (const ZipEntry* entry = next_zip_entry(*archive)) {
                if (entry->uncompressed_size <= buffer.size()) {
                    read_zip_entry(*entry, *archive, buffer.data());
                }
            }
        }
        close_zip_archive(archive);
        size_t largest = largest_allocation;
        EXPECT_LE(largest, bytes.size());
    }
}

TEST(ZipAllocation, TheEndRecordSearchStaysUnderOneMebibyteWhateverTheFileSize)
{
    // Sparse files of 300 MB: one without any end record (a download named .zip that
    // is no archive), one whose archive lies at the start with the zeros behind it.
    constexpr uintmax_t SIZE = 300u << 20;
    TempDir temp;
    TestMember member = stored("a.rom", sample_data(2000, 2));
    Bytes archive = one_member_zip(member);
    for (bool with_archive : {false, true}) {
        SCOPED_TRACE(with_archive);
        std::string path = temp.write("big.zip", with_archive ? archive : Bytes(archive.size(), 'x'));
        std::filesystem::resize_file(path, SIZE);

        largest_allocation = 0;
        ZipFailure failure;
        std::unique_ptr<ZipArchive> opened = open_zip_archive(path, failure);
        size_t largest = largest_allocation;
        EXPECT_LT(largest, size_t{1} << 20);
        if (with_archive) {
            ASSERT_NE(opened, nullptr) << short_message_of(failure);
            const ZipEntry* entry = next_zip_entry(*opened);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->name, "a.rom");
        } else {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(short_message_of(failure), "Reading ECD");
        }
    }
}

}  // namespace
