// The members of one archive, as the member plan (member_plan.h) walks them: ZIP and RAR
// archives (zip_member_source.h, rar_member_source.h) and a gzip file, which is an archive
// of exactly one member (gz_member_source.h).
//
// Calling order, as run_member_plan uses it:
//   ... the adapter's own start_listing(), whose refusal its handler reports ...
//   while (const ArchiveMember* member = members.next()) {
//       ... at most one read(dest) of that member, before the next next() ...
//   }
//   either members.close(), or, for a second phase on the archive still open:
//   if (members.restart()) { ... next() and read() again, then close() ... }
// Members are handed out, and read, in archive order only: no call goes back to a member
// before the current one except restart(), which begins again at the first.
//
// That order is what lets a solid RAR archive be delivered from one pass of its decoder:
// the RAR adapter keeps the decoder over the archive, so that read() of member k goes on
// from the decoding of the members before k instead of decoding the chain from the start
// again (rar_member_source.h). And since the first phase leaves the archive open for the
// second, restart() goes over the same open file: one open per archive.
//
// An adapter reports its reader's own failures (the ZIP reader's lines in "Zarn_ZIP.txt",
// the RAR unpacking log) where they happen; the plan reports what is common to every
// archive ("Error reading %s ... skipping\n" and the report row).
#pragma once

#include <cstdint>
#include <string>

#include "rename/image_origin.h"

// One member as the plan sees it. Stays valid until the next call of next() or restart().
struct ArchiveMember {
    std::string name;         // the stored name; "" for the member of a gzip file
    uint32_t size = 0;        // the uncompressed size the archive states
    uint32_t stored_crc = 0;  // the CRC-32 the archive states for the uncompressed data
    // A directory entry or an empty member: neither an image nor a program member.
    bool holds_no_image = false;
    // The member's bytes meet those of a member handed out before it (ZIP only): it is
    // passed over, so that an archive pointing many entries at one member costs one.
    bool overlaps_earlier_member = false;
};

// The outcome of reading one member into the caller's buffer.
struct MemberRead {
    bool ok = false;
    // Success: the bytes written at the start of the buffer, the size the image is judged
    // by (at most the member's stated size; fewer when the member came out short).
    uint32_t produced = 0;
    // Failure: the reason written in the report row.
    std::string reason;
    // Failure: a line shown after "Error reading %s ... skipping\n" ("" for none).
    std::string detail_line;
};

// How the kinds of archive differ in the plan. Each adapter states its own rules with the
// reason beside each; the plan reads them instead of asking which kind of archive it has.
struct MemberRules {
    // Handed to identify_image, and so to the rename step.
    ImageOrigin origin;
    // A member is an image when its name matches the extension list. False: every member
    // is an image whatever its name.
    bool names_choose_images = true;
    // Rename runs identify the archive's one image by its stored CRC when the table knows
    // it, without reading it. (List runs always do.)
    bool stored_crc_names_renamed_image = true;
    // A member read outside scan runs is identified by its stored CRC (the read only makes
    // sure it can be read). False: by the CRC of the bytes read, header test included
    // (under --verify a stored CRC the table knows still spares the header test).
    bool stored_crc_kept_after_read = false;
    // "NO %s %s found in %s\n" still reaches the messages log under quiet.
    bool no_image_line_logged_under_quiet = true;
};

class MemberSource {
public:
    explicit MemberSource(const MemberRules& member_rules) : rules(member_rules) {}
    virtual ~MemberSource() = default;
    MemberSource(const MemberSource&) = delete;
    MemberSource& operator=(const MemberSource&) = delete;

    // The next member in archive order, or null after the last one (or when the archive's
    // listing fails part-way: the adapter has reported why).
    virtual const ArchiveMember* next() = 0;

    // Reads the member last handed out by next() into `dest`, which holds at least that
    // member's stated size in bytes; nothing is written beyond them.
    virtual MemberRead read(uint8_t* dest) = 0;

    // Lets go of the archive file. Done before an image of the second phase is identified,
    // since the rename step then moves the archive itself. Closing twice is harmless.
    virtual void close() = 0;

    // Whether the open archive is a ZIP in TorrentZip form (archive/zip/torrentzip_check.h);
    // false for every other kind, and once the archive is closed. When false and `why` is
    // not null, *why names the first field found wrong (empty for other kinds).
    virtual bool in_torrentzip_form(std::string* why = nullptr) const
    {
        static_cast<void>(why);
        return false;
    }
    // Goes back to before the first member, on the open archive (opened again when it was
    // closed). Answers false when the archive cannot be read again; the adapter has
    // reported why.
    virtual bool restart() = 0;

    const MemberRules rules;
};
