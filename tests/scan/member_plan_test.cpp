// run_member_plan over a recording member source: which members each kind of run visits,
// reads and skips, and that it keeps to the calling order of member_source.h (members read
// only in archive order, each at most once and only while handed out, never after close;
// the archive left open from the first phase for the second, one open for both, and closed
// before the second phase identifies its image). A one-pass decoder of
// solid RAR archives depends on that order, which the end-to-end tests cannot see.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "romdata/known_rom_table.h"
#include "run/rom_buffer.h"
#include "run/run_settings.h"
#include "scan/member_plan.h"
#include "support/temp_dir.h"

namespace {

constexpr uint32_t IMAGE_BYTES = 16384;

struct FakeMember {
    std::string name;
    uint32_t crc = 0x0BADF00D;  // not in the table unless a case says so
    bool overlaps = false;
};

// Records every call as a word ("next:a.rom", "read:a.rom", "close", "restart", "end")
// and fails the test on a call out of order.
class RecordingSource final : public MemberSource {
public:
    RecordingSource(std::vector<FakeMember> members, const MemberRules& rules)
        : MemberSource(rules), members_(std::move(members))
    {
    }

    const ArchiveMember* next() override
    {
        EXPECT_TRUE(open_) << "next after close";
        if (index_ >= members_.size()) {
            calls.push_back("end");
            current_ = -1;
            return nullptr;
        }
        const FakeMember& fake = members_[index_];
        current_ = static_cast<int>(index_++);
        read_current_ = false;
        member_ = ArchiveMember{fake.name, IMAGE_BYTES, fake.crc, false, fake.overlaps};
        calls.push_back("next:" + fake.name);
        return &member_;
    }

    MemberRead read(uint8_t* dest) override
    {
        EXPECT_TRUE(open_) << "read after close";
        EXPECT_GE(current_, 0) << "read with no member handed out";
        EXPECT_FALSE(read_current_) << "member read twice";
        read_current_ = true;
        calls.push_back("read:" + member_.name);
        std::memset(dest, 0, member_.size);
        return MemberRead{true, member_.size, "", ""};
    }

    void close() override
    {
        open_ = false;
        current_ = -1;
        calls.push_back("close");
    }

    bool restart() override
    {
        open_ = true;
        index_ = 0;
        current_ = -1;
        calls.push_back("restart");
        return true;
    }

    std::vector<std::string> calls;

private:
    std::vector<FakeMember> members_;
    size_t index_ = 0;
    int current_ = -1;
    bool read_current_ = false;
    bool open_ = true;
    ArchiveMember member_;
};

enum class Mode { LIST, SCAN, RENAME };

struct PlanCase {
    const char* what;
    Mode mode;
    std::vector<FakeMember> members;
    MemberRules rules;
    std::vector<std::string> calls;
};

constexpr MemberRules BY_NAME{.origin = ZIP_MEMBER};
constexpr MemberRules ANY_NAME{.origin = GZIP_IMAGE, .names_choose_images = false,
                               .stored_crc_names_renamed_image = false};

// Runs in a fresh current directory that is also the start directory, so whatever the
// identification and rename steps write stays there.
class MemberPlan : public ::testing::TestWithParam<PlanCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::get_current_directory(old_dir_));
        ASSERT_TRUE(platform::set_current_directory(work_.path().string()));
        rs_.opt_quiet = true;
        rs_.start_dir = work_.path().string();
        parse_known_crcs(rs_);
        ASSERT_TRUE(ensure_rom_buffer(rs_, IMAGE_BYTES));
    }
    void TearDown() override
    {
        rs_.scan_listing.close();
        platform::set_current_directory(old_dir_);
    }

    testing_support::TempDir work_;
    std::string old_dir_;
    RunSettings rs_;
};

TEST_P(MemberPlan, VisitsReadsAndClosesInArchiveOrder)
{
    const PlanCase& c = GetParam();
    rs_.opt_list = c.mode == Mode::LIST;
    rs_.opt_scan = c.mode == Mode::SCAN;
    rs_.opt_rename = c.mode != Mode::SCAN;
    std::vector<FakeMember> members = c.members;
    for (FakeMember& member : members) {
        if (member.crc == 0) {
            member.crc = rs_.known_crc[0];  // 0 in a case stands for a CRC the table knows
        }
    }
    RecordingSource source(members, c.rules);
    run_member_plan(rs_, "x.zip", source);
    EXPECT_EQ(source.calls, c.calls) << c.what;
}

const FakeMember KNOWN{"k.rom", 0};

INSTANTIATE_TEST_SUITE_P(
    Runs, MemberPlan,
    ::testing::Values(
        PlanCase{"list reads the unknown images in order, skips other names and known CRCs",
                 Mode::LIST,
                 {{"a.rom"}, {"notes.txt"}, KNOWN, {"b.rom"}},
                 BY_NAME,
                 {"next:a.rom", "read:a.rom", "next:notes.txt", "next:k.rom", "next:b.rom", "read:b.rom", "end",
                  "close"}},
        PlanCase{"scan reads every image, known or not",
                 Mode::SCAN,
                 {{"a.rom"}, KNOWN},
                 BY_NAME,
                 {"next:a.rom", "read:a.rom", "next:k.rom", "read:k.rom", "end", "close"}},
        PlanCase{"an overlapping member is never read",
                 Mode::SCAN,
                 {{"a.rom"}, {"b.rom", 1, true}},
                 BY_NAME,
                 {"next:a.rom", "read:a.rom", "next:b.rom", "end", "close"}},
        PlanCase{"rename reads its one image in the second phase and closes before identifying",
                 Mode::RENAME,
                 {{"notes.txt"}, {"a.rom"}},
                 BY_NAME,
                 {"next:notes.txt", "next:a.rom", "end", "restart", "next:notes.txt", "next:a.rom",
                  "read:a.rom", "close"}},
        PlanCase{"rename names the image by a known stored CRC without reading it",
                 Mode::RENAME,
                 {KNOWN},
                 BY_NAME,
                 {"next:k.rom", "end", "restart", "next:k.rom", "close"}},
        PlanCase{"rename reads even a known CRC when the rules say so",
                 Mode::RENAME,
                 {KNOWN},
                 ANY_NAME,
                 {"next:k.rom", "end", "restart", "next:k.rom", "read:k.rom", "close"}},
        PlanCase{"rename leaves an archive of several images alone",
                 Mode::RENAME,
                 {{"a.rom"}, {"b.rom"}},
                 BY_NAME,
                 {"next:a.rom", "next:b.rom", "end", "close"}},
        PlanCase{"rename leaves an archive with a program alone",
                 Mode::RENAME,
                 {{"a.rom"}, {"run.exe"}},
                 BY_NAME,
                 {"next:a.rom", "next:run.exe", "end", "close"}},
        PlanCase{"without names choosing, any member is the image",
                 Mode::SCAN,
                 {{""}},
                 ANY_NAME,
                 {"next:", "read:", "end", "close"}},
        PlanCase{"rename with no image member looks through the archive twice",
                 Mode::RENAME,
                 {{"notes.txt"}},
                 BY_NAME,
                 {"next:notes.txt", "end", "restart", "next:notes.txt", "end", "close"}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
