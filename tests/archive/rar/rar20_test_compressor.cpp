/*
 * Packs contents into RAR 2.0 streams by first choosing tokens or audio symbols for a stretch of
 * bytes, then writing code tables that cover them, then the symbols themselves. An entry is split
 * into segments, each coded as LZ or as audio, and a Position tells the block writers whether
 * tables are due. The Compressor passed along carries the history, match finder, predictor and
 * writer tables from one entry to the next, so entries of a solid chain must be packed in archive
 * order with the same object.
 */
#include "archive/rar/rar20_test_compressor.h"

#include <algorithm>
#include <stdexcept>

namespace rar_test {

namespace {

// The farthest distance a new match may have, 1,048,576 bytes.
constexpr int64_t WINDOW = 0x100000;
// 65,536 slots fit both indexes used below: hash3() keeps 16 bits and pair_index() joins two
// bytes.
constexpr size_t HASH_SIZE = 1 << 16;
// Zero bytes behind each entry's packed data. Other extractors look ahead beyond the last
// symbol and fail when the data ends right there; our decoder, in turn, would take four or
// more padding bytes as room for a trailing table change, so two it is.
constexpr size_t PADDING = 2;

enum class Kind { LITERAL, MATCH, REPEAT_LAST, REPEAT_DISTANCE, SHORT };

// The default length of 1 matters twice: it moves a literal on by one byte, and it lets
// choose_token() start its search for the best repeat below the shortest usable length.
struct Token {
    Kind kind = Kind::LITERAL;
    uint32_t length = 1;
    uint32_t distance = 0;
    uint32_t back = 0;    // REPEAT_DISTANCE: 1..4
    uint8_t literal = 0;
};

// The decoder's distance history, followed while tokens are chosen.
struct History {
    // A ring of the last four distances. The count runs on freely and only its low two bits pick
    // the slot, so the fifth distance overwrites the first.
    std::array<uint32_t, 4> dist{};
    uint32_t count = 0;
    uint32_t prev_length = 0;
    uint32_t prev_dist = 0;
    // Called for each token that is not a literal, repeats included, so a repeated distance takes
    // up a new slot as well.
    void enter(uint32_t length, uint32_t distance)
    {
        dist[count & 3] = distance;
        ++count;
        prev_length = length;
        prev_dist = distance;
    }
};

// Far matches carry a length bonus, which the coded length leaves out, so the shortest usable
// match grows with it: 3 bytes below distance 0x2000, 4 from there, and 5 from 0x40000.
uint32_t match_bonus(uint32_t distance) { return (distance >= 0x2000 ? 1 : 0) + (distance >= 0x40000 ? 1 : 0); }
// Repeated distances have one more step at 0x101, so the bonus reaches 3 and the shortest usable
// length runs from 2 to 5.
uint32_t repeat_bonus(uint32_t distance) { return (distance >= 0x101 ? 1 : 0) + match_bonus(distance); }

// Needs three readable bytes at p. The product wraps at 32 bits and its upper half is the slot.
// Different bytes may share a slot, which is why candidates are still compared byte by byte.
size_t hash3(const Bytes& h, size_t p)
{
    uint32_t v = (static_cast<uint32_t>(h[p]) << 16) | (static_cast<uint32_t>(h[p + 1]) << 8) | h[p + 2];
    return (v * 2654435761u) >> 16;
}

size_t pair_index(const Bytes& h, size_t p) { return (static_cast<size_t>(h[p]) << 8) | h[p + 1]; }

// The source may run into the bytes being matched: with distance 1, a run of equal bytes matches
// itself. This works because the whole entry is already in the history. The caller guarantees
// distance <= p and a limit that stays within the history.
uint32_t match_length(const Bytes& h, size_t p, uint32_t distance, uint32_t limit)
{
    uint32_t n = 0;
    while (n < limit && h[p + n] == h[p + n - distance]) {
        ++n;
    }
    return n;
}

// Must run only after the token at p has been chosen, or the position would find itself at
// distance 0.
void insert_position(Compressor& s, size_t p, size_t end)
{
    if (p + 1 < end) {
        s.last_pair[pair_index(s.history, p)] = static_cast<int64_t>(p);
    }
    if (p + 2 < s.history.size()) {
        size_t h = hash3(s.history, p);
        // The old head has to be saved before it is replaced. This makes each chain run from newer
        // to older positions until -1.
        s.previous[p] = s.head3[h];
        s.head3[h] = static_cast<int64_t>(p);
    }
}

// Prefers, in this order, a repeat of the last match, a repeated distance, a new match, a short
// match and a literal. Repeats cost fewer bits, so they win even when they are one byte shorter
// than the best new match. The bytes at p must not be indexed yet.
Token choose_token(Compressor& s, const History& history, size_t p, size_t end, const CompressOptions& o)
{
    const Bytes& h = s.history;
    // 260 is the longest length either form can reach: 258 plus a bonus of 2 for a match, 257 plus
    // 3 for a repeated distance. Ending at the segment keeps a token from crossing into the next
    // one.
    uint32_t avail = static_cast<uint32_t>(std::min<size_t>(end - p, 260));
    Token literal;
    literal.literal = h[p];

    uint32_t best_length = 0;
    uint32_t best_distance = 0;
    if (avail >= 3 && p + 2 < h.size()) {
        int64_t candidate = s.head3[hash3(h, p)];
        for (uint32_t tries = 0; candidate >= 0 && tries < o.max_chain; ++tries) {
            int64_t distance = static_cast<int64_t>(p) - candidate;
            // Chains only get older, so all further candidates would be too far as well.
            if (distance > WINDOW) {
                break;
            }
            uint32_t d = static_cast<uint32_t>(distance);
            uint32_t length = match_length(h, p, d, std::min(avail, 258 + match_bonus(d)));
            // A three-byte match at distance 0x2000 is refused here, as it would need four. The
            // strict comparison keeps the nearest of equally long matches, which comes first in
            // the chain.
            if (length >= 3 + match_bonus(d) && length > best_length) {
                best_length = length;
                best_distance = d;
            }
            candidate = s.previous[static_cast<size_t>(candidate)];
        }
    }

    if (o.use_repeats) {
        uint32_t d = history.prev_dist;
        uint32_t n = history.prev_length;
        // This symbol carries neither length nor distance, so the previous match must fit again in
        // full. With a previous length of 5, it beats a new match of 6 bytes but not one of 7.
        if (n >= 2 && d != 0 && d <= p && n <= avail && match_length(h, p, d, n) == n && n + 1 >= best_length) {
            Token t;
            t.kind = Kind::REPEAT_LAST;
            t.length = n;
            t.distance = d;
            return t;
        }
        Token best_repeat;
        for (uint32_t back = 1; back <= 4; ++back) {
            // The unsigned subtraction may wrap while fewer than four distances are known; the
            // mask still gives a valid slot, and an unused slot holds 0, which is skipped next.
            uint32_t rd = history.dist[(history.count - back) & 3];
            if (rd == 0 || rd > p) {
                continue;
            }
            uint32_t bonus = repeat_bonus(rd);
            uint32_t length = match_length(h, p, rd, std::min(avail, 257 + bonus));
            if (length >= 2 + bonus && length > best_repeat.length) {
                best_repeat.kind = Kind::REPEAT_DISTANCE;
                best_repeat.back = back;
                best_repeat.length = length;
                best_repeat.distance = rd;
            }
        }
        // Repeats of only two bytes are dropped, leaving the choice to a short match or a literal.
        if (best_repeat.kind == Kind::REPEAT_DISTANCE && best_repeat.length + 1 >= best_length &&
            best_repeat.length >= 3) {
            return best_repeat;
        }
    }
    if (best_length > 0) {
        Token t;
        t.kind = Kind::MATCH;
        t.length = best_length;
        t.distance = best_distance;
        return t;
    }
    if (o.use_short_matches && avail >= 2) {
        int64_t q = s.last_pair[pair_index(h, p)];
        // Short matches reach back 1 to 256 bytes, and -1 marks a pair not seen before.
        if (q >= 0 && static_cast<int64_t>(p) - q <= 256) {
            Token t;
            t.kind = Kind::SHORT;
            t.length = 2;
            t.distance = static_cast<uint32_t>(static_cast<int64_t>(p) - q);
            return t;
        }
    }
    return literal;
}

// The literal-table symbol of a token, and its distance or repeat-length slot (or -1).
struct TokenSymbols {
    uint32_t literal;
    int distance_slot = -1;
    int repeat_slot = -1;
};

// Works out the symbols emit_token() will cause to be written, so that they can be counted before
// the tables exist. Both must agree, or a sparse table could lack a code that is needed.
TokenSymbols symbols_of(const Token& t)
{
    uint32_t slot = 0, extra = 0, bits = 0;
    TokenSymbols s{0};
    switch (t.kind) {
    case Kind::LITERAL:
        s.literal = t.literal;
        break;
    case Kind::MATCH:
        // Takes off the bonus and the minimum of 3: length 4 at distance 0x2000 gives 4 - 1 - 3 =
        // 0. choose_token() has made sure that this cannot go below zero.
        length_slot(t.length - match_bonus(t.distance) - 3, slot, extra, bits);
        s.literal = 270 + slot;
        distance_slot(t.distance - 1, slot, extra, bits);
        s.distance_slot = static_cast<int>(slot);
        break;
    case Kind::REPEAT_LAST:
        s.literal = 256;
        break;
    case Kind::REPEAT_DISTANCE:
        s.literal = 256 + t.back;
        // The minimum is 2 here: length 5 at distance 0x101 gives 5 - 1 - 2 = 2.
        length_slot(t.length - repeat_bonus(t.distance) - 2, slot, extra, bits);
        s.repeat_slot = static_cast<int>(slot);
        break;
    case Kind::SHORT:
        short_slot(t.distance - 1, slot, extra, bits);
        s.literal = 261 + slot;
        break;
    }
    return s;
}

void emit_token(StreamWriter& w, const Token& t)
{
    switch (t.kind) {
    case Kind::LITERAL:
        write_literal(w, t.literal);
        break;
    case Kind::MATCH:
        write_match(w, t.length, t.distance);
        break;
    case Kind::REPEAT_LAST:
        write_repeat_last(w);
        break;
    case Kind::REPEAT_DISTANCE:
        write_repeat_distance(w, t.back, t.length);
        break;
    case Kind::SHORT:
        write_short_match(w, t.distance);
        break;
    }
}

// Unless sparse tables are wanted, each count is raised by one, so unused symbols get a code too
// and later blocks can often go on with the same table. The counts are taken by value, leaving
// those of the caller alone.
std::vector<uint8_t> table_lengths(std::vector<uint64_t> frequencies, bool sparse)
{
    if (!sparse) {
        for (uint64_t& f : frequencies) {
            ++f;
        }
    }
    return lengths_for_frequencies(frequencies, 15);
}

// A negative symbol means the token has no such part and needs no code. The size check also covers
// a table that was never written.
bool has_code(const PrefixCode& code, int symbol)
{
    return symbol < 0 || (static_cast<size_t>(symbol) < code.lengths.size() && code.lengths[symbol] != 0);
}

// Where the stream stands between blocks.
struct Position {
    bool entry_start = true;
    bool need_tables = false;  // a table read without a change symbol (a fresh entry)
};

TableStyle next_style(Compressor& s, const CompressOptions& o)
{
    TableStyle style;
    // The first read, at count 0, never keeps lengths, as there are none to build on. The count
    // belongs to the chain, so the alternation carries on across entries.
    style.keep_old_lengths = o.alternate_keep_lengths && s.table_reads % 2 == 1;
    ++s.table_reads;
    return style;
}

// The change symbol is coded with the tables still in force, so it must be written before the new
// ones and in the mode that is about to end.
void announce_table_change(StreamWriter& w)
{
    if (w.audio_mode) {
        write_audio_symbol(w, 256);
    } else {
        write_lz_table_change(w);
    }
}

// Goes through the tokens twice: once to count symbols and see whether the current tables have
// codes for all of them, then again to write them. New tables come in between if they are needed.
void emit_lz_block(Compressor& s, const std::vector<Token>& tokens, Position& at, bool boundary,
                   const CompressOptions& o)
{
    StreamWriter& w = s.writer;
    std::vector<uint64_t> literal(LZ_LITERALS), distance(LZ_DISTANCES), repeat(LZ_REPEAT_LENGTHS);
    bool covered = !w.audio_mode && !w.literal.lengths.empty();
    for (const Token& t : tokens) {
        TokenSymbols sym = symbols_of(t);
        ++literal[sym.literal];
        if (sym.distance_slot >= 0) {
            ++distance[static_cast<size_t>(sym.distance_slot)];
        }
        if (sym.repeat_slot >= 0) {
            ++repeat[static_cast<size_t>(sym.repeat_slot)];
        }
        covered = covered && has_code(w.literal, static_cast<int>(sym.literal)) &&
                  has_code(w.distance, sym.distance_slot) && has_code(w.repeat_length, sym.repeat_slot);
    }
    literal[269] += 1;  // a later table change must be codable
    bool new_tables = at.need_tables || boundary || !covered || (at.entry_start && o.tables_at_solid_start);
    if (new_tables) {
        // The first entry of a chain begins with tables right away. Elsewhere the decoder is in
        // the middle of symbols and has to be told.
        if (!at.need_tables) {
            announce_table_change(w);
        }
        LzLengths lengths;
        lengths.literal = table_lengths(literal, o.sparse_tables);
        lengths.distance = table_lengths(distance, o.sparse_tables);
        lengths.repeat_length = table_lengths(repeat, o.sparse_tables);
        write_lz_tables(w, lengths, next_style(s, o));
    }
    for (const Token& t : tokens) {
        emit_token(w, t);
    }
    at.need_tables = false;
    at.entry_start = false;
}

void emit_lz_segment(Compressor& s, size_t begin, size_t end, Position& at, const CompressOptions& o)
{
    // Tokens are all chosen before the first is written, while the writer's own history moves only
    // on writing. This copy runs ahead in its place.
    History history;
    history.dist = s.writer.recent_dist;
    history.count = s.writer.recent_dist_count;
    history.prev_length = s.writer.prev_length;
    history.prev_dist = s.writer.prev_dist;

    std::vector<Token> tokens;
    size_t p = begin;
    while (p < end) {
        Token t = choose_token(s, history, p, end, o);
        if (t.kind != Kind::LITERAL) {
            history.enter(t.length, t.distance);
        }
        // Each byte a token covers is indexed, so later matches may start inside it.
        for (uint32_t i = 0; i < t.length; ++i) {
            insert_position(s, p + i, end);
        }
        p += t.length;
        tokens.push_back(t);
    }
    // With 10 tokens and 4 per table the blocks hold 4, 4 and 2 tokens, and the second and third
    // force new tables.
    size_t per_block = o.table_change_every == 0 ? tokens.size() : o.table_change_every;
    for (size_t first = 0; first < tokens.size(); first += per_block) {
        std::vector<Token> block(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                 tokens.begin() + static_cast<std::ptrdiff_t>(std::min(tokens.size(), first + per_block)));
        emit_lz_block(s, block, at, first > 0, o);
    }
}

void emit_audio_segment(Compressor& s, size_t begin, size_t end, uint32_t channels, Position& at,
                        const CompressOptions& o)
{
    StreamWriter& w = s.writer;
    if (channels < 1 || channels > 4) {
        throw std::invalid_argument("1 to 4 audio channels");
    }
    bool same_layout = w.audio_mode && w.channel_count == channels;
    std::vector<uint32_t> symbols;
    std::vector<uint32_t> symbol_channels;
    std::vector<std::vector<uint64_t>> frequencies(channels, std::vector<uint64_t>(AUDIO_ALPHABET));
    // The predictor is run on a copy; its symbols are the differences to the real bytes. A
    // table read moves the channel back to 0 when it is beyond the new channel count, and
    // with the same layout the channel is below it anyway.
    rar::AudioState probe = s.audio;
    uint32_t c = w.current_channel >= channels ? 0 : w.current_channel;
    for (size_t p = begin; p < end; ++p) {
        // The first prediction uses copies and symbol 0, just to learn the predicted byte; the
        // second call moves the probe on with the real symbol. If 10 is predicted and the byte is
        // 13, the symbol is -3 modulo 256, or 253, and the decoder gets 10 - 253 = 13 modulo 256.
        rar::AudioChannel look = probe.channels[c];
        int32_t cross = probe.cross_delta;
        uint8_t predicted = rar::predict_audio_byte(look, cross, 0);
        uint32_t symbol = static_cast<uint8_t>(predicted - s.history[p]);
        rar::predict_audio_byte(probe.channels[c], probe.cross_delta, symbol);
        symbols.push_back(symbol);
        symbol_channels.push_back(c);
        ++frequencies[c][symbol];
        c = (c + 1) % channels;
    }
    bool covered = same_layout;
    for (size_t i = 0; covered && i < symbols.size(); ++i) {
        covered = has_code(w.audio[symbol_channels[i]], static_cast<int>(symbols[i]));
    }
    bool new_tables = at.need_tables || !covered || (at.entry_start && o.tables_at_solid_start);
    if (new_tables) {
        if (!at.need_tables) {
            announce_table_change(w);
        }
        std::vector<std::vector<uint8_t>> lengths;
        for (std::vector<uint64_t>& f : frequencies) {
            // A table change may fall on any channel, so each table needs a code for its symbol.
            f[256] += 1;
            lengths.push_back(table_lengths(f, o.sparse_tables));
        }
        write_audio_tables(w, lengths, next_style(s, o));
    }
    // Each channel has its own table and predictor, so starting on another channel than the one
    // assumed above would garble the whole segment.
    if (w.current_channel != (symbols.empty() ? w.current_channel : symbol_channels[0])) {
        throw std::logic_error("audio channel out of step");
    }
    for (uint32_t symbol : symbols) {
        write_audio_symbol(w, symbol);
    }
    s.audio = probe;
    at.need_tables = false;
    at.entry_start = false;
}

}  // namespace

Bytes compress_entry(Compressor& s, const Bytes& content, const std::vector<Segment>& segments,
                     const CompressOptions& o)
{
    if (s.head3.empty()) {
        s.head3.assign(HASH_SIZE, -1);
        s.last_pair.assign(HASH_SIZE, -1);
    }
    Position at;
    // Only the first entry of a chain lacks tables; later ones start with those the previous entry
    // left.
    at.need_tables = !s.started;
    if (!s.started) {
        s.audio = rar::AudioState{};
    }
    s.started = true;
    s.writer.bits = {};

    // Positions count from the start of the chain, which lets a solid entry match bytes of earlier
    // ones.
    size_t base = s.history.size();
    s.history.insert(s.history.end(), content.begin(), content.end());
    s.previous.resize(s.history.size(), -1);

    std::vector<Segment> layout = segments;
    if (layout.empty()) {
        layout.push_back({false, 1, content.size()});
    }
    size_t total = 0;
    for (const Segment& seg : layout) {
        total += seg.length;
    }
    if (total != content.size()) {
        throw std::invalid_argument("segments must cover the content");
    }
    // The loop below skips empty segments, so an empty first entry would otherwise leave the chain
    // marked as started with no tables for the next entry to use.
    if (content.empty() && at.need_tables) {
        write_lz_tables(s.writer, flat_lz_lengths(), next_style(s, o));
    }
    size_t p = base;
    for (const Segment& seg : layout) {
        if (seg.length == 0) {
            continue;
        }
        if (seg.audio) {
            emit_audio_segment(s, p, p + seg.length, seg.channels, at, o);
        } else {
            emit_lz_segment(s, p, p + seg.length, at, o);
        }
        p += seg.length;
    }
    Bytes packed = finish_stream(s.writer);
    packed.insert(packed.end(), PADDING, 0);
    return packed;
}

Bytes make_rar20_archive(const std::vector<Member>& members, bool solid, const CompressOptions& options)
{
    std::vector<TestEntry> entries;
    Compressor chain;
    for (const Member& m : members) {
        // Stored members bypass the compressor, so their bytes never enter the history of the
        // chain.
        if (m.stored) {
            entries.push_back(stored_entry(m.name, m.content));
            continue;
        }
        Compressor single;
        Compressor& state = solid ? chain : single;
        // Has to be read before compress_entry() sets it. The first packed member thus goes
        // without the solid flag, even if stored members precede it.
        bool continues = state.started;
        TestEntry e;
        e.name = m.name;
        e.packed = compress_entry(state, m.content, m.segments, options);
        e.unpacked_size = static_cast<uint32_t>(m.content.size());
        e.crc = crc_of(m.content);
        bool audio = std::any_of(m.segments.begin(), m.segments.end(), [](const Segment& s) { return s.audio; });
        e.method = audio ? '5' : '3';
        if (continues) {
            e.flags |= FILE_SOLID;
        }
        entries.push_back(e);
    }
    return make_archive(entries, solid ? ARCHIVE_SOLID : 0);
}

}  // namespace rar_test
