// The command word table: the words the usage screen names are the words the parser
// knows.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/command_words.h"

namespace {

std::string uppercase(std::string text)
{
    for (char& c : text) {
        // The detour through unsigned char is needed because toupper is undefined for negative
        // values other than EOF.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(CommandWords, EveryShownLineNamesAWord)
{
    for (const CommandWord& row : command_words()) {
        if (row.help != nullptr) {
            EXPECT_NE(row.text, nullptr) << row.help;
        }
    }
}

TEST(CommandWords, EveryNamedWordIsRecognisedByItsOwnRowInEitherCase)
{
    for (const CommandWord& row : command_words()) {
        // A row may go without a text, in which case there is no spelling to try.
        if (row.text == nullptr) {
            continue;
        }
        // The list owns both spellings, so the pointer handed to Word stays valid throughout the
        // inner loop.
        for (const std::string& typed : {std::string(row.text), uppercase(row.text)}) {
            EXPECT_TRUE(row.recognises(Word{typed.c_str(), typed.size()})) << typed;
        }
    }
}

}  // namespace
