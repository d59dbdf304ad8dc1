// The command words: one table that both the parser (command_line.h) and the usage
// screen (usage.h) read, so that a word cannot be added to one and forgotten in the other.
//
// A row recognises a word by its length and by letters at fixed positions, each compared
// in upper case (a digit as typed); the rest of the word is never looked at. Every row
// whose test holds takes effect, in table order, and its outcome counts the word as
// known (COUNT), leaves the count alone (NONE), or makes the word unknown whatever the
// rows before it counted (REJECT). Effects of different rows never touch the same field,
// except where a row's comment says that it must stand after another.
//
// The usage screen shows, in table order, one line for each row with a help line:
// "%-10s = %s\n" with the row's text and its help.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct RunSettings;

// One argument under test: its text and length, with 1-based character access.
struct Word {
    const char* text;
    size_t length;
    // The character at `position` (1-based) as typed, or 0 past the end.
    char at(size_t position) const { return position >= 1 && position <= length ? text[position - 1] : 0; }
    // The same, as an upper-case letter for comparison.
    char letter(size_t position) const;
};

// What a row does to the argument's match count.
enum class RowOutcome { NONE, COUNT, REJECT };

// A letter the word must have at a 1-based position, in upper case; position 0 ends a
// row's list.
struct LetterAt {
    size_t position;
    char letter;
};

inline constexpr size_t ANY_LENGTH = SIZE_MAX;

struct CommandWord {
    const char* text;  // the word in full; nullptr for the words named by their comments
    size_t min_length;
    size_t max_length;  // ANY_LENGTH for no upper bound
    LetterAt letters[3];
    const char* help;  // the rest of its usage line; nullptr when not shown
    RowOutcome (*apply)(RunSettings& rs, const Word& w);

    // Whether the word has the row's length and letters.
    bool recognises(const Word& w) const;
};

// The rows, in the order they are tried and shown.
std::span<const CommandWord> command_words();
