/*
 * Presents a gzip file as a one-member archive. start_listing() must come first, as it fills
 * member_ from the trailer; next() then hands that member out once until restart(), and read()
 * opens the path anew through zlib, so no handle stays open between calls.
 */
#include "scan/gz_member_source.h"

#include <cstdio>

#include "common/byte_order.h"
#include "platform/file_stream.h"
#include "platform/gz_stream.h"

GzMemberSource::GzMemberSource(const std::string& path) : MemberSource(GZ_MEMBER_RULES), path_(path) {}

GzOpen GzMemberSource::start_listing()
{
    handed_out_ = false;
    platform::FileStream file;
    if (!file.open(path_, "rb")) {
        return GzOpen::CANNOT_OPEN;
    }
    uint8_t magic[2] = {};
    uint8_t trailer[8] = {};
    bool is_gzip = file.read(magic, 2) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
    bool has_trailer = is_gzip && file.seek(-8, SEEK_END) && file.read(trailer, 8) == 8;
    file.close();
    if (!is_gzip || !has_trailer) {
        return GzOpen::NOT_GZIP;
    }
    // Both fields are set before the limit is tested, so stated_size() can give the refused size.
    // Final bytes 00 00 02 00 read as 131,072, which passes.
    member_.stored_crc = read_le32(trailer);
    member_.size = read_le32(trailer + 4);
    return member_.size > GZ_IMAGE_MAX ? GzOpen::TOO_LARGE : GzOpen::OK;
}

const ArchiveMember* GzMemberSource::next()
{
    if (handed_out_) {
        return nullptr;
    }
    handed_out_ = true;
    return &member_;
}

MemberRead GzMemberSource::read(uint8_t* dest)
{
    MemberRead result;
    platform::GzStream stream;
    if (!stream.open(path_)) {
        result.reason = "cannot open";
        return result;
    }
    long produced = stream.read(dest, member_.size);
    // Zero bytes count as a failure too; a positive count below the stated size is a success.
    if (produced <= 0) {
        result.reason = "cannot unpack";
        return result;
    }
    stream.close();
    result.ok = true;
    result.produced = static_cast<uint32_t>(produced);
    return result;
}

bool GzMemberSource::restart()
{
    handed_out_ = false;
    return true;
}
