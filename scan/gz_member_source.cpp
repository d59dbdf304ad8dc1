/*
 * Presents a gzip file as a single member described by its trailer. start_listing() must run
 * first, since it fills the member that next() hands out and the size that limits read(). After
 * one next() the listing is over until restart() or start_listing() clears handed_out_.
 */
#include "scan/gz_member_source.h"


GzMemberSource::GzMemberSource(const std::string& path) : MemberSource(GZ_MEMBER_RULES), path_(path) {}

GzOpen GzMemberSource::start_listing()
{
    handed_out_ = false;
    GzTrailer trailer;
    GzOpen opened = read_gz_trailer(path_, trailer);
    // TOO_LARGE fills the member too, so that stated_size() can tell the refused size.
    if (opened == GzOpen::OK || opened == GzOpen::TOO_LARGE) {
        member_.stored_crc = trailer.crc;
        member_.size = trailer.size;
    }
    return opened;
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
    switch (unpack_gz_member(path_, dest, member_.size, result.produced)) {
    case GzUnpack::OK:
        result.ok = true;
        break;
    case GzUnpack::CANNOT_OPEN:
        result.reason = "cannot open";
        break;
    case GzUnpack::CANNOT_UNPACK:
        result.reason = "cannot unpack";
        break;
    }
    return result;
}

bool GzMemberSource::restart()
{
    handed_out_ = false;
    return true;
}
