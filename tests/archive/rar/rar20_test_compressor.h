// Test-only RAR 2.0 compressor: turns contents into packed streams and archives that use the
// whole format (literals, new matches, repeats of the last match, repeat-distance and short
// matches, table changes with and without kept lengths, audio mode with one to four channels,
// solid chains). Its archives are checked against an independent extractor in the tests.
//
// Rules kept so that other extractors read the archives alike: an entry never ends with a
// table change, and its packed data is followed by two zero bytes of padding, no more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/rar/rar20_audio.h"
#include "archive/rar/rar_stream_writer.h"
#include "archive/rar/rar_test_archive.h"

namespace rar_test {

// How a stretch of an entry is coded.
struct Segment {
    bool audio = false;
    uint32_t channels = 1;  // audio only, 1..4
    size_t length = 0;      // bytes
};

struct CompressOptions {
    size_t table_change_every = 0;   // LZ tokens per table; 0 = one table per segment
    bool alternate_keep_lengths = true;  // every other table read codes deltas against the old lengths
    bool sparse_tables = false;      // codes only for the symbols a block uses
    bool tables_at_solid_start = false;  // a solid entry starts with a table change
    bool use_repeats = true;         // symbols 256..260
    bool use_short_matches = true;   // symbols 261..268
    uint32_t max_chain = 24;         // match candidates looked at per position
};

// The state of one solid chain: the writer's tables and history, all bytes so far, the
// match finder and the audio predictor.
struct Compressor {
    StreamWriter writer;
    Bytes history;
    std::vector<int64_t> head3;     // last position of each 3-byte hash
    std::vector<int64_t> previous;  // earlier position with the same hash
    std::vector<int64_t> last_pair; // last position of each byte pair
    rar::AudioState audio;
    uint32_t table_reads = 0;
    bool started = false;
};

// Packs `content` as the next entry of the chain `state` (the first call starts the chain as
// a non-solid entry). `segments` lay out how the bytes are coded; empty = all LZ.
Bytes compress_entry(Compressor& state, const Bytes& content, const std::vector<Segment>& segments,
                     const CompressOptions& options);

struct Member {
    std::string name;
    Bytes content;
    std::vector<Segment> segments;
    bool stored = false;
};

// An archive of `members`: one solid chain when `solid`, otherwise every member on its own.
Bytes make_rar20_archive(const std::vector<Member>& members, bool solid, const CompressOptions& options);

}  // namespace rar_test
